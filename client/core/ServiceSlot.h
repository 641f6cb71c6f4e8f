// How a lower layer keeps the services a higher layer installs into it (the one way to call
// upward): the module declares a class of virtual calls whose defaults do nothing, keeps a
// ServiceSlot of it in its state, and offers SetServices / Services. Until something is installed
// (and after null is installed) the defaults answer, so the module runs alone in tests and tools.
#pragma once

template <class Services> class ServiceSlot {
public:
    ServiceSlot() = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // Null restores the defaults. The caller keeps `services` alive while it is installed.
    void install(Services* services) { m_installed = services ? services : &m_base; }
    Services& get() const { return *m_installed; }

private:
    Services m_base;
    Services* m_installed = &m_base;
};
