// How a lower layer keeps the services a higher layer installs into it (the one way to call
// upward): the module declares an interface whose methods are all pure, an explicit null
// implementation beside it, keeps a ServiceSlot of the two in its state, and offers SetServices /
// Services. The null implementation answers until something is installed, and again after null is
// installed, so the module runs alone in tools, tests and fuzz targets; the running client's shell
// implements every method, so nothing it forgot can pass silently.
#pragma once

#include <type_traits>

template <class Services, class NullServices> class ServiceSlot {
    static_assert(std::is_base_of_v<Services, NullServices>, "the null implementation implements the interface");

public:
    ServiceSlot() = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // Null puts the null implementation back. The caller keeps `services` alive while it is installed.
    void install(Services* services) { m_installed = services ? services : &m_null; }
    Services& get() const { return *m_installed; }

private:
    NullServices m_null;
    Services* m_installed = &m_null;
};
