// Writes the seed corpora of the fuzz targets. Usage: kvn_fuzz_seeds <folder> (normally
// fuzz/corpus); each target's seeds go to <folder>/<target>/, replacing what was there.
#include "seeds.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Takes the seed table row by row: empties the target's folder, makes its seeds, and writes each
// one only after the row's head check accepts it. The first failure ends the run with 1, leaving
// earlier targets rewritten and later ones untouched.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const auto& t : kvn::fuzz::seedTable()) {
        QDir dir(root + QLatin1Char('/') + QLatin1String(t.target));
        // Clearing first keeps files of renamed or dropped seeds from lingering in the corpus.
        dir.removeRecursively();
        if (!QDir().mkpath(dir.path())) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
            return 1;
        }
        for (const kvn::fuzz::Seed& s : t.seeds()) {
            if (!t.passesHead(s.bytes)) {
                std::fprintf(stderr, "%s/%s is refused at its reader's head\n", t.target, s.name);
                return 1;
            }
            QFile f(dir.filePath(QLatin1String(s.name)));
            // write returns -1 on error, so comparing sizes catches failed and short writes alike.
            if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
        }
        std::printf("%-24s %zu seeds\n", t.target, t.seeds().size());
    }
    return 0;
}
