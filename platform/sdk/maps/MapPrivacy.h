#pragma once

#include <memory>

namespace maps {

// Stand-in for the map service's privacy compliance: the map, location and search services work
// only once the app has said that its privacy notice was shown, that it contains the map
// service's terms, and that the user agreed.
class MapPrivacy {
public:
    static MapPrivacy& shared();
    static void install(std::shared_ptr<MapPrivacy> instance);

    void updatePrivacyShow(bool shown, bool containsPrivacy);
    void updatePrivacyAgree(bool agreed);

    bool privacyShown() const { return m_shown; }
    bool containsPrivacy() const { return m_contains; }
    bool agreed() const { return m_agreed; }
    // True when every flag is set: the services may run.
    bool isCompliant() const { return m_shown && m_contains && m_agreed; }

private:
    bool m_shown = false;
    bool m_contains = false;
    bool m_agreed = false;
};

}
