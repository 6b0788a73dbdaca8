// Handing an input PDF's pages to the caller.
#include "InputPages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "PdfInput.h"

namespace pdfengine {

namespace {

// The engine's whole record of a page in hand; the caller sees the leading part only.
struct PageInHand {
    // The part the callback receives. Its address is what ProcessInputPage compares to tell this
    // page from any other record.
    pepdf::InputPageRec record{};
    const PdfInput* input = nullptr;
    std::string text;
    // Set after the first attempt, so the text is fetched once even when it comes back empty or
    // the read fails.
    bool textRead = false;
    // Why the page's text or picture could not be had: it ends the reading.
    std::string problem;
};

// The page whose callback is running on this thread, or null between callbacks.
thread_local PageInHand* pageInHand = nullptr;

class HandOver {
public:
    // Restores the previous page when the scope ends, including while an exception unwinds, so
    // pageInHand never keeps pointing at a page that is gone.
    explicit HandOver(PageInHand& page) : previous_(pageInHand) { pageInHand = &page; }
    ~HandOver() { pageInHand = previous_; }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

private:
    PageInHand* previous_;
};

class FileHandle {
public:
    explicit FileHandle(const std::string& name)
        : handle_(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

bool ReadWholeFile(const std::string& name, std::vector<char>& bytes) {
    FileHandle file(name);
    LARGE_INTEGER size{};
    if (file.Get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.Get(), &size) ||
        size.QuadPart > 0x7FFFFFFF) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file succeeds without a read; otherwise the one ReadFile call must return every
    // byte.
    return bytes.empty() || (ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                      &read, nullptr) &&
                             read == bytes.size());
}

const std::string& TextOf(PageInHand& page) {
    // ReadPageText's answer becomes the page's problem, and an empty answer means the text was
    // read.
    if (!page.textRead) page.problem = page.input->ReadPageText(page.record.PageIndex, page.text);
    page.textRead = true;
    return page.text;
}

// Hands over the pages until the caller stops or a page cannot be had; returns why not.
std::string DeliverPages(const PdfInput& input, bool withText, pepdf::Callback callback,
                         void* sender) {
    // The page count goes first, then one callback per page.
    callback(sender, pepdf::cbInputPageCount, input.PageCount(), nullptr);
    for (int index = 0; index < input.PageCount(); ++index) {
        const double width = input.PageWidth(index), height = input.PageHeight(index);
        const std::string size = pepdf::PageSizeProblem(index + 1, width, height);
        // A bad page size stops the whole delivery; the pages before it have already been handed
        // over.
        if (!size.empty()) return size;
        PageInHand page;
        page.input = &input;
        page.record.PageIndex = index;
        page.record.Width = static_cast<float>(width);
        page.record.Height = static_cast<float>(height);
        // The capacity counts a closing NUL, so 40 characters of text give 41.
        if (withText) page.record.TextCapacity = static_cast<int32_t>(TextOf(page).size()) + 1;
        if (!page.problem.empty()) return page.problem;
        // pageInHand points at this page only for the length of the callback.
        HandOver handOver(page);
        callback(sender, pepdf::cbInputPage, 0, &page.record);
        // A problem raised by ProcessInputPage inside the callback ends the loop once the callback
        // returns.
        if (!page.problem.empty()) return page.problem;
        // Stop is read after the callback, which is where the caller sets it.
        if (page.record.Stop) break;
    }
    return std::string();
}

}  // namespace

std::string DeliverInputPages(const std::string& fileName, bool withText,
                              pepdf::Callback callback, void* sender) {
    std::vector<char> bytes;
    if (fileName.empty()) return "No input PDF file was named.";
    if (!ReadWholeFile(fileName, bytes)) return "The PDF file \"" + fileName + "\" cannot be read.";
    const PdfInput input(std::move(bytes), EngineInputLimits());
    // From here on, the file name is added to every problem.
    if (!input.Valid()) return input.Problem() + " (" + fileName + ")";
    // Without a callback, the file is only checked.
    if (!callback) return std::string();
    const std::string problem = DeliverPages(input, withText, callback, sender);
    return problem.empty() ? problem : problem + " (" + fileName + ")";
}

int32_t ProcessInputPage(void* record, char* buffer, int32_t length, HDC dc, int32_t resolution) {
    PageInHand* page = pageInHand;
    // Any other record, or a call made outside a callback, gets 0.
    if (!page || record != &page->record) return 0;
    int32_t copied = 0;
    if (buffer && length > 0) {
        const std::string& text = TextOf(*page);
        // Example: with 100 characters of text, a length of 40 copies 40 with no NUL, and a length
        // of 150 copies 100 and writes the NUL at buffer[100].
        copied = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(length)));
        std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
        if (copied < length) buffer[copied] = '\0';
    }
    // A page that has already failed is not drawn again.
    if (dc && page->problem.empty()) {
        page->problem = page->input->DrawPage(page->record.PageIndex, dc, resolution);
    }
    // Answers -1 whenever the page has a problem, even one left by an earlier call.
    return page->problem.empty() ? copied : -1;
}

}  // namespace pdfengine
