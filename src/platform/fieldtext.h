#pragma once
// What is typed into a one-line field of a fixed number of columns: the
// characters counted by the columns they take, a wide one two, so that the
// field never holds more than it shows.
#include <string>

class FieldText {
public:
    explicit FieldText(int columns) : limit_(columns) {}

    // Takes a printable character (printableCharacter()) that has columns
    // of its own and fits; false for a combining mark, for 0 (no character)
    // and for one that would cross the field's end.
    bool add(char32_t c);
    // The last character goes, whole, whatever its width.
    void removeLast();
    void clear();

    const std::u32string& text() const { return text_; }
    int columns() const { return columns_; }
    bool full() const { return columns_ == limit_; }

private:
    std::u32string text_;
    int columns_ = 0;
    int limit_;
};
