#pragma once

// The pages of a prepared report, in order. The first few hundred stay in memory; those after
// wait in a temporary file and are read back one at a time, so that a report of thousands of
// pages costs the memory of a few hundred. A page comes out as a copy: change one through
// setItem, never through the copy.

#include "platform/report/PreparedPage.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace platform::report {

class PreparedPages
{
public:
    // How many pages stay in memory before the rest go to the file.
    static constexpr std::size_t kKeptInMemory = 256;

    PreparedPages() = default;
    explicit PreparedPages(std::size_t keptInMemory);

    std::size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    // Throws Error when a page cannot be read back from its file.
    const PreparedPage operator[](std::size_t index) const;
    const PreparedPage front() const { return (*this)[0]; }

    void push_back(PreparedPage page);
    void setItem(std::size_t page, std::size_t index, const PreparedItem &item);
    // Every text holding `mark` holds `text` instead, on all pages so far.
    void replaceInTexts(const QString &mark, const QString &text);

    class const_iterator
    {
    public:
        const_iterator(const PreparedPages *pages, std::size_t index)
            : m_pages(pages)
            , m_index(index)
        {}
        const PreparedPage operator*() const { return (*m_pages)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        const PreparedPages *m_pages;
        std::size_t m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const PreparedPages &a, const PreparedPages &b);

private:
    class File;
    struct Stored
    {
        qint64 offset, size;  // of the page's bytes in the file
        std::size_t replaced; // how many of m_replacements it had when written
    };

    void store(std::size_t index, PreparedPage page);

    std::size_t m_keptInMemory = kKeptInMemory;
    std::vector<std::variant<PreparedPage, Stored>> m_pages;
    // Shared by copies: the file only grows, so a copy's pages stay where they were written.
    std::shared_ptr<File> m_file;
    std::vector<std::pair<QString, QString>> m_replacements; // for the pages in the file
};

} // namespace platform::report
