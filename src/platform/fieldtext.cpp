#include "platform/fieldtext.h"

#include "platform/textcodec.h"

bool FieldText::add(char32_t c) {
    const int width = displayWidth(c);
    if (width <= 0 || columns_ + width > limit_) return false;
    text_ += c;
    columns_ += width;
    return true;
}

void FieldText::removeLast() {
    if (text_.empty()) return;
    columns_ -= displayWidth(text_.back());
    text_.pop_back();
}

void FieldText::clear() {
    text_.clear();
    columns_ = 0;
}
