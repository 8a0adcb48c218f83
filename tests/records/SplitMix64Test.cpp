/*
 * Pins the seeded generator and the helpers built on it, so any change in their output shows up
 * here. That covers raw draws for seed 0, bounded draws for seed 12345, the shuffle for seed 42
 * together with its final state, and the code-point FNV-1a hash.
 */
#include "records/SentenceCorpus.h"
#include "records/SplitMix64.h"

#include <gtest/gtest.h>

using namespace Halvora;

TEST(SplitMix64Test, MatchesThePublishedSequence)
{
    SplitMix64 generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(generator.next(), 0x06C45D188009454FULL);
}

TEST(SplitMix64Test, BoundedDrawsAreFixedForASeed)
{
    SplitMix64 generator(12345);
    // A bound of 1 must give 0, and the last bound lies just above 2^63.
    const quint64 bounds[] = {1, 2, 3, 7, 10, 1000, (1ULL << 63) + 1};
    const quint64 expected[] = {0, 0, 0, 1, 5, 337, 4425244153875356811ULL};
    for (size_t i = 0; i < std::size(bounds); ++i) {
        SCOPED_TRACE(bounds[i]);
        EXPECT_EQ(generator.bounded(bounds[i]), expected[i]);
    }
}

TEST(SplitMix64Test, BoundedDrawsStayInRange)
{
    SplitMix64 generator(7);
    for (quint64 n = 1; n < 200; ++n)
        EXPECT_LT(generator.bounded(n), n);
}

TEST(SplitMix64Test, SeededShuffleIsAForwardFisherYates)
{
    SplitMix64 generator(42);
    QList<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The expected order and end state fix both which draws the shuffle makes and how many.
    SentenceCorpus::seededShuffle(list, generator);
    EXPECT_EQ(list, (QList<int>{7, 2, 4, 5, 1, 9, 6, 3, 8, 0}));
    EXPECT_EQ(generator.state(), 0x8FF34785799E5CE7ULL);
}

TEST(SplitMix64Test, ShortListsDrawNothing)
{
    SplitMix64 generator(42);
    QList<int> empty;
    QList<int> one{5};
    SentenceCorpus::seededShuffle(empty, generator);
    SentenceCorpus::seededShuffle(one, generator);
    EXPECT_EQ(one, QList<int>{5});
    // Lists of zero or one element make no draw, so the state is still the seed.
    EXPECT_EQ(generator.state(), 42u);
}

TEST(SplitMix64Test, HashXorsWholeCodePoints)
{
    // Hashing an empty string returns the basis it was given.
    EXPECT_EQ(SentenceCorpus::fnv1aScalars(SentenceCorpus::fnvOffsetBasis, QString()),
              SentenceCorpus::fnvOffsetBasis);
    EXPECT_EQ(SentenceCorpus::fnv1aScalars(SentenceCorpus::fnvOffsetBasis, QStringLiteral("schön")),
              0xB4A041FBDFDB0001ULL);
    // For ASCII it is the ordinary byte-wise FNV-1a: "a" → 0xAF63DC4C8601EC8C.
    EXPECT_EQ(SentenceCorpus::fnv1aScalars(SentenceCorpus::fnvOffsetBasis, QStringLiteral("a")),
              0xAF63DC4C8601EC8CULL);
}
