#pragma once
// The text of a one-line field as the characters the user edits: each
// keeps the bytes it came as, so that what the field hands back is the
// bytes the user saw, and takes the columns it is shown in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FieldCharacter {
    // A UTF-8 character with the combining marks that follow it, or one
    // byte that starts no character.
    std::string bytes;
    char32_t shown;  // what its cells show: as a name shows it
    int columns;     // 1, or 2 for a wide character
};

// Host text (a path, a command) split into characters. A byte that is no
// UTF-8 stays a character of its own, shown as the glyph of its byte, as in
// a name; a combining mark goes with the character before it, which alone
// is shown, as the console drops marks.
std::vector<FieldCharacter> fieldCharacters(std::string_view bytes);

// A typed character; nullopt for one that takes no column of its own (a
// combining mark).
std::optional<FieldCharacter> fieldCharacterOf(char32_t typed);

std::string fieldBytes(const std::vector<FieldCharacter>& text);
