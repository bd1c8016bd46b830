#include "students/CameraBackend.h"

#include "students/FakeCamera.h"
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
    bool isNumber = false;
    const int fakes = qEnvironmentVariableIntValue("ZELVANO_FAKE_CAMERA", &isNumber);
    if (isNumber) {
        QStringList names;
        for (int i = 1; i <= fakes; ++i)
            names.append(QStringLiteral("Kamera Uji %1").arg(i));
        return std::make_unique<FakeCamera>(names);
    }
    return std::make_unique<QtCamera>();
}
