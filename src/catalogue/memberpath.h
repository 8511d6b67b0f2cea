#pragma once
// A member's path as the archive gives it: its directory and its name
// joined by '\'.
#include <string>
#include <string_view>

// dirPath '\' name; the name alone without a directory, the directory alone
// without a name.
std::string joinMemberPath(std::string_view dirPath, std::string_view name);
// The same into `out`, whose memory is reused from member to member.
void joinMemberPathInto(std::string& out, std::string_view dirPath, std::string_view name);
