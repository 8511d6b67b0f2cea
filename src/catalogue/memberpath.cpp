#include "catalogue/memberpath.h"

void joinMemberPathInto(std::string& out, std::string_view dirPath, std::string_view name) {
    out.assign(dirPath);
    if (!name.empty()) {
        if (!out.empty()) out += '\\';
        out += name;
    }
}

std::string joinMemberPath(std::string_view dirPath, std::string_view name) {
    std::string path;
    joinMemberPathInto(path, dirPath, name);
    return path;
}
