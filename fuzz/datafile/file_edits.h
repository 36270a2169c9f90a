#pragma once

// Random bytes rarely pass the head of a data file, so the file targets fuzz edits of valid
// files built in the target: the first input byte picks one of the templates (or, with its
// top bit, takes the rest of the input as the file itself), the rest is a list of 8-byte
// edits: four bytes written as they come, one byte, a cut, or a small signed count at an
// aligned word.

#include "datafile/format.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvn::fuzz {

inline QByteArray editedFile(std::span<const QByteArray> templates, const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || templates.empty())
        return {};
    if (data[0] & 0x80)
        return QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray f = templates[data[0] % templates.size()];
    for (std::size_t at = 1; at + 8 <= size && !f.isEmpty(); at += 8) {
        const std::uint8_t* e = data + at;
        const auto off = static_cast<qsizetype>((e[1] | e[2] << 8 | e[3] << 16) % static_cast<unsigned>(f.size()));
        switch (e[0] % 4) {
        case 0:
            f.replace(off, std::min<qsizetype>(4, f.size() - off), QByteArray(reinterpret_cast<const char*>(e + 4), 4));
            break;
        case 1:
            f[off] = static_cast<char>(e[4]);
            break;
        case 2:
            f.truncate(off);
            break;
        default: {
            const qsizetype a = off & ~qsizetype(3);
            char b[4];
            putI32(b, static_cast<std::int8_t>(e[4]) * (1 << (e[5] % 24)));
            f.replace(a, std::min<qsizetype>(4, f.size() - a), QByteArray(b, 4));
            break;
        }
        }
    }
    return f;
}

} // namespace kvn::fuzz
