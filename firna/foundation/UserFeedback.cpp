#include "firna/foundation/UserFeedback.h"

namespace {

class NoFeedback : public UserFeedback {
public:
    void showActivity() override { }
    void hideActivity() override { }
    void showNotice(const std::string&, unsigned) override { }
};

std::shared_ptr<UserFeedback>& installed()
{
    static std::shared_ptr<UserFeedback> feedback;
    return feedback;
}

}

UserFeedback& UserFeedback::shared()
{
    static NoFeedback none;
    auto& feedback = installed();
    return feedback ? *feedback : none;
}

void UserFeedback::install(std::shared_ptr<UserFeedback> feedback)
{
    installed() = std::move(feedback);
}
