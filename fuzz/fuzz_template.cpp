// The report template reader: any bytes give a template or a TemplateError; a template read
// is written again and reads back.

#include "fuzz/FuzzText.h"
#include "platform/report/TemplateFile.h"

using namespace platform::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReportTemplate report;
    try {
        report = parseTemplate(fuzz::bytes(data, size));
    } catch (const TemplateError &) {
        return 0;
    }
    const QByteArray written = serializeTemplate(report);
    try {
        parseTemplate(written);
    } catch (const TemplateError &) {
        __builtin_trap(); // what we wrote we must read
    }
    return 0;
}
