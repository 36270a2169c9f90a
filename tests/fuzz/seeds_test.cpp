#include "../../fuzz/seeds/seeds.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace kvn::fuzz {
namespace {

const QString kCorpus = QStringLiteral(KVN_CORPUS_DIR);

// A short CI run starts from these files; a format that changed under them would leave it
// starting from inputs the reader refuses at the head.
TEST(Seeds, CorporaAreWhatTheSeedsWriteNow)
{
    for (const TargetSeeds& t : seedTable()) {
        SCOPED_TRACE(t.target);
        const QDir dir(kCorpus + QLatin1Char('/') + QLatin1String(t.target));
        QSet<QString> written;
        const std::vector<Seed> seeds = t.seeds();
        EXPECT_FALSE(seeds.empty());
        for (const Seed& s : seeds) {
            QFile f(dir.filePath(QLatin1String(s.name)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly))
                << f.fileName().toStdString() << " is missing: run kvn_fuzz_seeds fuzz/corpus";
            EXPECT_TRUE(f.readAll() == s.bytes)
                << f.fileName().toStdString() << " is stale: run kvn_fuzz_seeds fuzz/corpus";
            written.insert(QLatin1String(s.name));
        }
        for (const QString& name : dir.entryList(QDir::Files))
            EXPECT_TRUE(written.contains(name)) << name.toStdString() << " is no seed any more";
    }
}

// Freshness alone holds a seed that the reader's head refuses, or one whose head bytes no
// longer line up with what the target reads, when the seeds were written that way.
TEST(Seeds, EverySeedPassesItsReadersHead)
{
    for (const TargetSeeds& t : seedTable())
        for (const Seed& s : t.seeds())
            EXPECT_TRUE(t.passesHead(s.bytes)) << t.target << "/" << s.name << " is refused at its reader's head";
}

TEST(Seeds, EveryFuzzTargetHasSeeds)
{
    const QStringList targets = QStringLiteral(KVN_FUZZ_TARGETS).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_FALSE(targets.isEmpty());
    QSet<QString> seeded;
    for (const TargetSeeds& t : seedTable())
        seeded.insert(QLatin1String(t.target));
    for (const QString& target : targets)
        EXPECT_TRUE(seeded.contains(target)) << target.toStdString() << " has no row in fuzz/seeds/seeds.cpp";
    for (const QString& target : seeded)
        EXPECT_TRUE(targets.contains(target)) << target.toStdString() << " is no fuzz target";
}

} // namespace
} // namespace kvn::fuzz
