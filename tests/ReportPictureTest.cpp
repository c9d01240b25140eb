// Pictures stay inside their template: an SVG picture that names a file or an address shows
// nothing of it, on screen or in the PDF, while the data: pictures it carries still show.
// The hostile pictures are the files of tests/pictures; "@FOLDER@" in them stands for the
// folder that holds the secrets they reach for.

#include "platform/report/PageRenderer.h"
#include "platform/report/PictureImage.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateFile.h"
#include "tests/support/HostPrograms.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::report::pictureImage;

const char *const kHostile[] = {
    "image_absolute_path.svg",    "image_relative_path.svg", "image_relative_path_spaced.svg",
    "image_file_url.svg",         "image_http_url.svg",      "nested_svg_picture.svg",
    "stylesheet_instruction.svg", "use_of_another_file.svg", "style_import.svg",
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; }
bool isGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; }

bool anyPixel(const QImage &image, bool (*test)(QRgb))
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (test(argb.pixel(x, y)))
                return true;
    return false;
}

// The secrets in a folder of their own, which is also the current one: a relative name
// finds them there, as it would in the working folder.
class Pictures : public ::testing::Test
{
protected:
    Pictures()
        : m_previous(QDir::currentPath())
    {
        for (const char *name : {"secret.png", "secret.css", "secret.svg"})
            QFile::copy(QStringLiteral(VARNELA_PICTURE_CASES "/") + QLatin1String(name),
                        folder.filePath(QLatin1String(name)));
        QDir::setCurrent(folder.path());
    }
    ~Pictures() override { QDir::setCurrent(m_previous); }

    QByteArray svg(const char *name) const
    {
        return readAll(QStringLiteral(VARNELA_PICTURE_CASES "/") + QLatin1String(name))
            .replace("@FOLDER@", folder.path().toUtf8());
    }

    QTemporaryDir folder;

private:
    QString m_previous;
};

TEST_F(Pictures, AnSvgShowsNothingFromOutsideItsOwnBytes)
{
    for (const char *name : kHostile) {
        const QImage image = pictureImage(svg(name));
        EXPECT_FALSE(anyPixel(image, isRed)) << name << ": the picture shows a file from outside";
    }
    const QImage carried = pictureImage(svg("data_picture.svg"));
    EXPECT_EQ(carried.size(), QSize(40, 40));
    EXPECT_TRUE(anyPixel(carried, isGreen)) << "a data: picture inside an SVG shows";
    // A drawing that links only to its own parts is drawn as Qt draws it.
    const QByteArray own = svg("self_contained.svg");
    EXPECT_EQ(pictureImage(own), QImage::fromData(own));
    EXPECT_FALSE(QImage::fromData(own).isNull());
    // A picture file itself, and bytes that are no picture or no well-formed SVG.
    EXPECT_TRUE(anyPixel(pictureImage(readAll(folder.filePath(QStringLiteral("secret.png")))), isRed));
    EXPECT_TRUE(pictureImage(svg("data_picture.svg").chopped(20)).isNull());
    EXPECT_TRUE(pictureImage("no picture at all").isNull());
}

// What a PDF holds, read back by poppler: every image it draws.
std::vector<QImage> pdfImages(const QString &pdf, const QString &folder)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, folder + QStringLiteral("/image")});
    EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "pdfimages (poppler-utils) is needed";
    std::vector<QImage> images;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("image*.png")}))
        images.push_back(QImage(folder + QLatin1Char('/') + name));
    return images;
}

TEST_F(Pictures, APrintedTemplateOrPreparedReportCarriesNoFileFromOutside)
{
    SKIP_WITHOUT_HOST_PROGRAM("pdfimages", "-v");
    const auto templateWith = [](const QByteArray &picture) {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<VarnelaReport version="1"><Page name="Page1"><Band kind="ReportTitle" name="Title" height="40">
<Picture name="P" width="30" height="30">)")
            + picture.toBase64() + "</Picture></Band></Page></VarnelaReport>\n";
    };
    std::vector<const char *> names(std::begin(kHostile), std::end(kHostile));
    names.push_back("data_picture.svg");
    for (const char *name : names) {
        const bool carried = QByteArray(name) == "data_picture.svg";
        const QString fr3 = folder.filePath(QStringLiteral("picture.fr3"));
        QFile file(fr3);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(templateWith(svg(name)));
        file.close();
        platform::report::Report report;
        report.setTemplate(platform::report::readTemplateFile(fr3));
        const QString fp3 = folder.filePath(QStringLiteral("picture.fp3"));
        platform::report::writePreparedReportFile(report.prepare(), fp3);

        const std::pair<const char *, platform::report::PreparedReport> printed[] = {
            {"template", report.prepare()}, {"prepared report", platform::report::readPreparedReportFile(fp3)}};
        for (const auto &[what, prepared] : printed) {
            QTemporaryDir out;
            const QString pdf = out.filePath(QStringLiteral("out.pdf"));
            platform::report::writePdf(prepared, pdf);
            const std::vector<QImage> images = pdfImages(pdf, out.path());
            const bool red =
                std::any_of(images.begin(), images.end(), [](const QImage &i) { return anyPixel(i, isRed); });
            const bool green =
                std::any_of(images.begin(), images.end(), [](const QImage &i) { return anyPixel(i, isGreen); });
            EXPECT_FALSE(red) << name << ", " << what << ": the PDF holds the file's picture";
            EXPECT_EQ(green, carried) << name << ", " << what;
        }
    }
}

} // namespace
