#pragma once

#include <QtGlobal>

class QPainter;

namespace imaging::standin {

// A 32-bit number standing for a painter, so that drawing calls that take a device context
// handle reach it. The handle is valid while its DeviceContext lives.
class DeviceContext
{
public:
    explicit DeviceContext(QPainter *painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    quint32 handle() const { return m_handle; }
    // The painter of a live handle; null for any other number.
    static QPainter *painter(quint32 handle);

private:
    quint32 m_handle = 0;
};

} // namespace imaging::standin
