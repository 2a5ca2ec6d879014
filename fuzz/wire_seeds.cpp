// Writes the wire fuzzer's seeds into the folder given, replacing what is
// there: wire_seeds fuzz/seeds
#include "fuzz/WireSeeds.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Ends with 2 for a wrong call and 1 when the folder or a seed cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wire_seeds <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "wire_seeds: cannot make %s\n", argv[1]);
        return 1;
    }
    // Clears out the folder's files whoever made them, so a seed since renamed or dropped does not
    // linger; subfolders stay.
    for (const QString& old : dir.entryList(QDir::Files)) dir.remove(old);
    const auto seeds = wirefuzz::seeds();
    for (const auto& s : seeds) {
        QFile f(dir.filePath(s.name));
        // A short write fails like a failed open; seeds written before it stay.
        if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size()) {
            std::fprintf(stderr, "wire_seeds: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    std::printf("%d seeds in %s\n", int(seeds.size()), argv[1]);
    return 0;
}
