#pragma once

#include "firna/app/FNBaseViewController.h"

#include <string>

// The team's position map. This first form keeps the team it was opened for; the map of the
// members' positions comes with the team features.
class FNLocationMapVC : public FNBaseViewController {
public:
    void setTeamCode(std::string teamCode) { m_teamCode = std::move(teamCode); }
    const std::string& teamCode() const { return m_teamCode; }

private:
    std::string m_teamCode;
};
