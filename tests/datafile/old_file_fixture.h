#pragma once

// A small data file of the older series, built byte by byte, and the positions of its blocks.

#include "core/gbk.h"
#include "datafile/format.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvn::test {

// Where the fixture puts its blocks.
constexpr int kBlock1 = 192, kBlock2 = 320, kHeadline = 512, kDirectory = 640, kData = 664;

inline void poke32(QByteArray& f, int at, std::int32_t v) { putI32(f.data() + at, v); }
inline void poke16(QByteArray& f, int at, std::int16_t v) { putI16(f.data() + at, v); }

// A small older file: three samples of a linear sweep (technique 11) unless changed.
struct OldFile {
    int formatWord = 0x0100; // format 1 at byte 137
    std::int32_t ptWork = 3;
    std::int16_t xDirection = 1, yDirection = -1;
    std::uint8_t currentSign = 1;
    std::int32_t scanRate = 100;
    std::int16_t speed = -3, rangeCode = 1;
    QByteArray headline = toGbk(QStringLiteral("  旧线性扫描 "));
    std::vector<std::int32_t> x = {-5000, 0, 5000}; // V × 10000
    std::vector<std::vector<float>> channels = {{1e-6f, 2e-6f, 3e-6f}, {7, 8}, {}, {9}};
    int headWords = 16; // n of every block

    QByteArray bytes() const
    {
        QByteArray f(kData, '\0');
        f.replace(0, 3, "ELC");
        poke32(f, 136, formatWord);
        poke32(f, 144, kBlock1);
        poke32(f, 148, kBlock2);
        poke32(f, 152, kHeadline);
        poke32(f, 176, kDirectory);
        // Block 1: potentials 0.1 .. 0.8 V, rates, periods of 1..5 ms, range, code 11.
        for (int w = 0; w < 8; ++w)
            poke32(f, kBlock1 + 4 * w, 1000 * (w + 1));
        poke32(f, kBlock1 + 32, scanRate);
        poke32(f, kBlock1 + 36, 1000);
        poke32(f, kBlock1 + 40, 30);
        poke32(f, kBlock1 + 48, 2);
        poke32(f, kBlock1 + 52, 5);
        putF32(f.data() + kBlock1 + 60, 0.07f);
        for (int w = 0; w < 5; ++w)
            poke32(f, kBlock1 + 64 + 4 * w, w + 1);
        putF32(f.data() + kBlock1 + 96, 1e-5f);
        poke32(f, kBlock1 + 100, 11);
        poke16(f, kBlock1 + 104, xDirection);
        poke16(f, kBlock1 + 108, yDirection);
        f[kBlock1 + 96 + 25] = static_cast<char>(currentSign);
        poke32(f, kBlock1 + 124, ptWork);
        // Block 2: E and N words, unit exponents and range code, date and time.
        for (int w = 0; w < 8; ++w) {
            putF32(f.data() + kBlock2 + 4 * w, 0.5f * w);
            poke32(f, kBlock2 + 32 + 4 * w, 10 + w);
        }
        poke16(f, kBlock2 + 64, -4);
        poke16(f, kBlock2 + 66, -3);
        poke16(f, kBlock2 + 68, speed);
        poke16(f, kBlock2 + 70, 0);
        poke16(f, kBlock2 + 80, rangeCode);
        poke32(f, kBlock2 + 96, 20011231);
        poke32(f, kBlock2 + 100, 235959);
        poke16(f, kHeadline, static_cast<std::int16_t>(headline.size()));
        f.replace(kHeadline + 2, headline.size(), headline);

        // The data blocks follow the directory: X, then channels 1..4.
        const auto block = [&](int count, int extra, const auto& value) {
            const int at = static_cast<int>(f.size());
            QByteArray head(4 * std::max(headWords, 16), '\0');
            poke32(head, 0, 0x4B4C4200);
            poke32(head, 4 * 8, headWords);
            poke32(head, 4 * 9, count);
            poke32(head, 4 * 10, extra);
            for (int w = 16; w < headWords; ++w)
                poke32(head, 4 * w, 100 + w);
            f += head;
            for (int i = 0; i < count; ++i) {
                QByteArray v(4, '\0');
                value(v, i);
                f += v;
            }
            f += QByteArray(4 * extra, '\x7F');
            return at;
        };
        poke32(f, kDirectory + 4, block(static_cast<int>(x.size()), 0, [&](QByteArray& v, int i) {
                   poke32(v, 0, x[static_cast<std::size_t>(i)]);
               }));
        for (int k = 0; k < 4; ++k) {
            const auto& c = channels[static_cast<std::size_t>(k)];
            poke32(f, kDirectory + 8 + 4 * k, block(static_cast<int>(c.size()), 2, [&](QByteArray& v, int i) {
                       putF32(v.data(), c[static_cast<std::size_t>(i)]);
                   }));
        }
        return f;
    }
};

} // namespace kvn::test
