#pragma once
// Hand-built archive bytes for record fixtures: little-endian numbers, class
// records and archive strings, written the way the stored files hold them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

class Bytes {
public:
    Bytes& u8(std::uint8_t v) { return raw(&v, 1); }
    Bytes& u16(std::uint16_t v) { return le(v); }
    Bytes& u32(std::uint32_t v) { return le(v); }
    Bytes& i32(std::int32_t v) { return le(std::uint32_t(v)); }
    Bytes& f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits);
    }
    Bytes& f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return le(bits);
    }
    // FF FF, schema, name length, name.
    Bytes& newClass(std::uint16_t schema, const char* name)
    {
        u16(0xFFFF).u16(schema).u16(std::uint16_t(std::strlen(name)));
        return raw(name, int(std::strlen(name)));
    }
    // A short archive string: one length byte, then the bytes.
    Bytes& str(const char* text)
    {
        u8(std::uint8_t(std::strlen(text)));
        return raw(text, int(std::strlen(text)));
    }
    QByteArray data() const { return m_data; }
    int size() const { return int(m_data.size()); }

private:
    template <class T>
    Bytes& le(T v)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_data.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& raw(const void* p, int n)
    {
        m_data.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray m_data;
};
