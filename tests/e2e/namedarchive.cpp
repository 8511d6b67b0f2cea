// Writes an archive of a Japanese DOS archiver: names and text in Shift-JIS,
// one name with a character whose second byte is 0x5C ('\'), and one plain
// ASCII member beside them. With `nested`, that archive is the member
// INNER.LZH of the one written, after a text member. With `ownnames`, an
// archive of texts named like the browser's own files in its work directory.
//
//   namedarchive ARCHIVE [nested | ownnames]
#include <cstdio>
#include <string>
#include <vector>

#include "support/lzhwriter.h"

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[2] : "";
    const bool nested = mode == "nested";
    if (argc != 2 && !nested && mode != "ownnames") {
        std::fprintf(stderr, "usage: namedarchive ARCHIVE [nested | ownnames]\n");
        return 2;
    }
    if (mode == "ownnames") {
        const std::vector<LzhMember> named{
            {.name = "$QZDB$.$$$", .data = "named like the list file\r\n"},
            {.name = "qz$$$", .data = "named like a file set aside\r\n"},
        };
        return writeBytes(argv[1], lzhArchive(named)) ? 0 : 1;
    }
    const std::vector<LzhMember> members{
        // 日本語.TXT: こんにちは
        {.name = "\x93\xFA\x96\x7B\x8C\xEA.TXT", .data = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\r\n"},
        {.name = "\x83\x5C\x83\x74\x83\x67.DOC", .data = "soft\r\n"},  // ソフト.DOC
        {.name = "README.TXT", .data = "plain\r\n"},
    };
    if (!nested) return writeBytes(argv[1], lzhArchive(members)) ? 0 : 1;
    const std::vector<LzhMember> outer{
        {.name = "OUTSIDE.TXT", .data = "outside\r\n"},
        {.name = "INNER.LZH", .data = lzhArchive(members)},
    };
    return writeBytes(argv[1], lzhArchive(outer)) ? 0 : 1;
}
