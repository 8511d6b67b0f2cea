#pragma once
// Which members a DOS pattern names: '*' and '?' wildcards, ASCII letters
// compared case-blind, on paths joined with '\'. LHA matches its FILE
// arguments so, and the browser marks members so.
#include <string>
#include <string_view>

// What a '?' stands for, and what a '*' gives back at a time: one byte
// (stored names of a single-byte encoding), one UTF-8 character (a name
// decoded to text, or stored so), or one Shift-JIS character (stored names
// from Japan).
enum class PatternText { Bytes, Utf8, ShiftJis };

// A pattern as typed or listed: '/' becomes '\', a leading ".\" and a
// trailing separator go.
std::string normalizePattern(std::string_view pattern);

// `pattern` normalized. Without a '\' it is matched against the bare name
// (the last directory component for a directory entry), else against the
// whole path. "*.*" matches names without a dot too, as on DOS.
bool matchMember(std::string_view pattern, std::string_view dirPath, std::string_view name);
// The same on the member's path (joinMemberPath) already joined.
bool matchPath(std::string_view pattern, std::string_view path, PatternText text = PatternText::Bytes);

// The part of a path after its last '\': what a pattern without one is
// matched against.
std::string_view bareName(std::string_view path);
