/*
 * Keeps the one installed feedback and puts a silent one in its place when there is none, so
 * callers need no null check.
 */
#include "firna/foundation/UserFeedback.h"

namespace {

class NoFeedback : public UserFeedback {
public:
    void showActivity() override { }
    void hideActivity() override { }
    void showNotice(const std::string&, unsigned) override { }
};

std::shared_ptr<UserFeedback>& installedFeedback()
{
    // A local static exists by the first install or read, whichever comes first.
    static std::shared_ptr<UserFeedback> feedback;
    return feedback;
}

}

UserFeedback& UserFeedback::shared()
{
    static NoFeedback none;
    auto& feedback = installedFeedback();
    return feedback ? *feedback : none;
}

void UserFeedback::install(std::shared_ptr<UserFeedback> feedback)
{
    installedFeedback() = std::move(feedback);
}
