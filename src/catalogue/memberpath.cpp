#include "catalogue/memberpath.h"

std::string joinMemberPath(std::string_view dirPath, std::string_view name) {
    std::string path(dirPath);
    if (!name.empty()) {
        if (!path.empty()) path += '\\';
        path += name;
    }
    return path;
}
