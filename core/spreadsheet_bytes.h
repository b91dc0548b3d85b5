#pragma once

// Little-endian byte building for the binary spreadsheet format and its
// container.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace korva::core::sheetcells {

struct Bytes {
    QByteArray data;

    Bytes& u8(std::uint8_t v)
    {
        data.append(char(v));
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return put(qToLittleEndian(v)); }
    Bytes& u32(std::uint32_t v) { return put(qToLittleEndian(v)); }
    Bytes& f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return put(qToLittleEndian(bits));
    }
    Bytes& raw(const QByteArray& bytes)
    {
        data.append(bytes);
        return *this;
    }
    Bytes& zeros(qsizetype count)
    {
        data.append(count, '\0');
        return *this;
    }

private:
    template<typename T>
    Bytes& put(T v)
    {
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
};

// Overwrites four bytes already written, for offsets known only later.
inline void patch32(QByteArray& data, qsizetype at, std::uint32_t v)
{
    qToLittleEndian(v, data.data() + at);
}

} // namespace korva::core::sheetcells
