#pragma once
#include <cstdint>

/// The number of a resource (string, menu, dialog, bitmap, ...). A plain value; the kind of
/// resource follows from the constructor it is handed to, e.g. String(ResId(6102)).
class ResId
{
public:
    explicit ResId(uint16_t id) : m_id(id) {}
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
};
