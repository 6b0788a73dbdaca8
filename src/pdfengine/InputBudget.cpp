// The input budget: the declared object count read from a file's bytes, and a page's spending.
#include "InputBudget.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pdfengine {

namespace {

// Cap for every parsed number, 2^40. It is far above any object ceiling, and small enough that
// value * 10 + 9 and first + count cannot overflow int64_t.
constexpr int64_t Saturated = int64_t(1) << 40;

// Shared by LoadMesh and CopyMeshes so that both report the same overrun text.
const char* const MeshMemory = "bytes of shading meshes";

// The NUL byte counts as white space here.
bool IsSpace(char c) { return c == 0 || std::strchr(" \t\r\n\f\v", c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Regular characters are neither white space nor one of the listed delimiters.
bool IsRegular(char c) { return !IsSpace(c) && !std::strchr("()<>[]{}/%", c); }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tokens as Poppler's lexer reads them, as far as object counts go.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    size_t Position() const { return at_; }
    void MoveTo(size_t at) { at_ = at; }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return text_[at_]; }

    // A comment runs from % up to, but not including, the next CR or LF; the next pass of the loop
    // takes that line end as space.
    void SkipSpaceAndComments() {
        while (!AtEnd()) {
            if (IsSpace(Peek())) {
                ++at_;
            } else if (Peek() == '%') {
                while (!AtEnd() && Peek() != '\r' && Peek() != '\n') ++at_;
            } else {
                break;
            }
        }
    }

    // An unsigned integer (a plus sign allowed), saturated.
    bool Integer(int64_t& value) {
        SkipSpaceAndComments();
        // Works on a copy of the position, so a sign without digits leaves the scanner just past
        // the skipped space.
        size_t at = at_;
        if (at < text_.size() && text_[at] == '+') ++at;
        if (at >= text_.size() || !IsDigit(text_[at])) return false;
        value = 0;
        for (; at < text_.size() && IsDigit(text_[at]); ++at) {
            // Example: "00123" reads 123. A run of twenty nines stops growing at 2^40, but every
            // digit is still consumed.
            value = std::min(value * 10 + (text_[at] - '0'), Saturated);
        }
        at_ = at;
        return true;
    }

    // The name after a slash at the current position, its #xx escapes decoded.
    std::string Name() {
        std::string name;
        // Starts just past the slash and stops at the first delimiter or white space.
        for (++at_; !AtEnd() && IsRegular(Peek()); ++at_) {
            // A #xx escape is decoded only when both following characters are hex digits;
            // otherwise the # is kept. Example: /Si#7Ae reads as Size.
            if (Peek() == '#' && at_ + 2 < text_.size() && HexValue(text_[at_ + 1]) >= 0 &&
                HexValue(text_[at_ + 2]) >= 0) {
                name += static_cast<char>(HexValue(text_[at_ + 1]) * 16 + HexValue(text_[at_ + 2]));
                at_ += 2;
            } else {
                name += Peek();
            }
        }
        return name;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// "<number> <generation> obj", read backwards from the keyword: number + 1.
int64_t ObjectHeaderCount(std::string_view text, size_t keyword) {
    // Walks left from the keyword: white space, generation digits, white space, then the object
    // number. If any part is missing the result is 0, so "endobj" counts nothing. Example: "12 0
    // obj" gives 13, the slots for numbers 0 to 12.
    size_t at = keyword;
    auto spaces = [&] {
        const size_t end = at;
        while (at > 0 && IsSpace(text[at - 1])) --at;
        return at < end;
    };
    auto digits = [&] {
        const size_t end = at;
        while (at > 0 && IsDigit(text[at - 1])) --at;
        return at < end;
    };
    if (!spaces() || !digits() || !spaces()) return 0;
    const size_t numberEnd = at;
    if (!digits()) return 0;
    int64_t number = 0;
    for (size_t i = at; i < numberEnd; ++i) {
        number = std::min(number * 10 + (text[i] - '0'), Saturated);
    }
    return number + 1;
}

// The subsections of a cross-reference table: "<first> <count>" and its entries.
int64_t XrefTableCount(Scanner& scanner) {
    int64_t largest = 0, first = 0, count = 0;
    // Subsections continue while two integers follow; "trailer" or any other non-number ends the
    // loop.
    while (scanner.Integer(first) && scanner.Integer(count)) {
        largest = std::max(largest, first + count);
        // Stops once the count is saturated, so a huge count never drives the entry loop below.
        if (largest >= Saturated) break;
        for (int64_t entry = 0; entry < count; ++entry) {
            int64_t offset = 0, generation = 0;
            // Each entry must be two integers and then an n or f; anything else ends the table and
            // keeps what was counted.
            if (!scanner.Integer(offset) || !scanner.Integer(generation)) return largest;
            scanner.SkipSpaceAndComments();
            if (scanner.AtEnd() || (scanner.Peek() != 'n' && scanner.Peek() != 'f')) return largest;
            scanner.MoveTo(scanner.Position() + 1);
        }
    }
    return largest;
}

// "/Size <count>" and "/Index [<first> <count> ...]".
int64_t DictionaryEntryCount(Scanner& scanner) {
    // Called with the scanner on a slash. Escapes are decoded first, so an escaped /Size still
    // counts.
    const std::string name = scanner.Name();
    int64_t largest = 0, first = 0, count = 0;
    if (name == "Size") {
        if (scanner.Integer(count)) largest = count;
    } else if (name == "Index") {
        scanner.SkipSpaceAndComments();
        if (scanner.AtEnd() || scanner.Peek() != '[') return 0;
        scanner.MoveTo(scanner.Position() + 1);
        // Pairs are read until something that is not an integer, such as ']'. An unpaired last
        // number is ignored.
        while (scanner.Integer(first) && scanner.Integer(count)) {
            largest = std::max(largest, first + count);
        }
    }
    return largest;
}

}  // namespace

int64_t InputLimits::ObjectCeiling(size_t fileSize) const {
    // Example with the default limits: a 300 000-byte file gets max(2^20, 300 000) = 1 048 576,
    // while a 20 MB file is held to maxObjects.
    return std::min(maxObjects, std::max(minObjects, static_cast<int64_t>(fileSize)));
}

InputLimits& EngineInputLimits() {
    // One function-local static shared by every caller, so a change made through this reference
    // reaches every later reader.
    static InputLimits limits;
    return limits;
}

int64_t DeclaredObjectCount(const char* bytes, size_t size) {
    const std::string_view text(bytes, size);
    constexpr size_t none = std::string_view::npos;
    int64_t largest = 0;
    // Every occurrence of obj is tried, even inside streams and strings, so the count can only err
    // high.
    for (size_t at = text.find("obj"); at != none; at = text.find("obj", at + 1)) {
        largest = std::max(largest, ObjectHeaderCount(text, at));
    }
    Scanner scanner(text);
    for (size_t at = text.find("xref"); at != none; at = text.find("xref", at + 1)) {
        // Skips startxref and any other word that ends in xref.
        if (at > 0 && IsRegular(text[at - 1])) continue;
        scanner.MoveTo(at + 4);
        largest = std::max(largest, XrefTableCount(scanner));
    }
    // Every slash, in any context, is tried as a /Size or /Index key.
    for (size_t at = text.find('/'); at != none; at = text.find('/', at + 1)) {
        scanner.MoveTo(at);
        largest = std::max(largest, DictionaryEntryCount(scanner));
    }
    return largest;
}

// ---- a page's spending ----

PageBudget::PageBudget(const InputLimits& limits) : limits_(limits), start_(GetTickCount64()) {}

// A count that is not a number is taken as past any ceiling.
bool PageBudget::Spend(int64_t& spent, double count, int64_t ceiling, const char* what) {
    // Once any ceiling has been passed, nothing more is added and false is returned.
    if (!Left()) return false;
    // A NaN count fails this comparison and so overruns, while a negative count passes and adds 0.
    // Example: with ceiling 1000 and spent 990, a count of 10 brings spent to 1000, and a count of
    // 11 overruns.
    if (count <= static_cast<double>(ceiling - spent)) {
        spent += static_cast<int64_t>(std::max(count, 0.0));
    } else {
        // Only the first overrun is ever recorded, because the early return above stops every
        // later call.
        overrun_ = "more than " + std::to_string(ceiling) + " " + what;
    }
    return Left();
}

bool PageBudget::PlaceForms(double count) {
    return Spend(forms_, count, limits_.formPlacements, "form placements");
}

bool PageBudget::Operate(double count) {
    return Spend(operations_, count, limits_.operations, "drawing operations");
}

bool PageBudget::ReadImage(double samples) {
    return Spend(samples_, samples, limits_.imageSamples, "image samples");
}

bool PageBudget::LoadAnnotations(double count) {
    return Spend(annotations_, count, limits_.annotations, "annotations");
}

bool PageBudget::LoadMesh(double bytes) {
    // Spends on a copy: a mesh is checked against what is already held, but meshesHeld_ itself
    // grows only through CopyMeshes.
    int64_t held = meshesHeld_;
    if (!Spend(held, bytes, limits_.meshBytes, MeshMemory)) return false;
    // Only meshes that fit are remembered, so largestMesh_ never exceeds meshBytes.
    largestMesh_ = std::max(largestMesh_, bytes);
    return true;
}

bool PageBudget::CopyMeshes() {
    // Charges each saved state as if it held the largest mesh seen so far.
    return Spend(meshesHeld_, largestMesh_, limits_.meshBytes, MeshMemory);
}

void PageBudget::DropMeshCopy() {
    // Takes back one copy's charge, floored at 0.
    meshesHeld_ = std::max<int64_t>(meshesHeld_ - static_cast<int64_t>(largestMesh_), 0);
}

bool PageBudget::Left() {
    // The clock is read on every call. A ceiling already passed keeps its own message rather than
    // the time message.
    if (overrun_.empty() && GetTickCount64() - start_ > limits_.pageMilliseconds) {
        overrun_ = "more than " + std::to_string(limits_.pageMilliseconds) + " ms of work";
    }
    return overrun_.empty();
}

// Takes the budget as an untyped pointer and answers true to stop, hence the negation of Left.
bool PageBudget::AbortCheck(void* budget) { return !static_cast<PageBudget*>(budget)->Left(); }

}  // namespace pdfengine
