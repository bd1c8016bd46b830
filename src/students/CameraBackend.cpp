/*
 * Makes the camera backend from the installed factory when one is set, otherwise a QtCamera.
 */
#include "students/CameraBackend.h"

#include "students/QtCamera.h"

namespace {
CameraBackend::Factory &factory()
{
    static CameraBackend::Factory f;
    return f;
}
} // namespace

void CameraBackend::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<CameraBackend> CameraBackend::create()
{
    if (factory())
        return factory()();
    return std::make_unique<QtCamera>();
}
