#pragma once

// Screen tests of the circle's post screens: the lists' fixture with the keyboard manager reset
// before and after each test and the profile the test signs in with (none after it), and the two
// comment threads of post 127 that the picture post's and the comment thread's tests show.
#include "ListsFixture.h"

#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "platform/sdk/keyboard/KeyboardManager.h"

#include <memory>
#include <string>

template <typename Lists>
class PostScreenTestOn : public Lists {
protected:
    void SetUp() override
    {
        Lists::SetUp();
        keyboard::KeyboardManager::reset();
    }
    void TearDown() override
    {
        ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel> {});
        keyboard::KeyboardManager::reset();
        Lists::TearDown();
    }
    static void signInAs(const std::string& uid)
    {
        FNUserInfoModel me;
        me.userUid = uid;
        ZKTools::shareInstance().setUserInfo(me);
    }
};

using PostScreenTest = PostScreenTestOn<ListsScreenTest>;
// The video post's movie comes from the server.
using PostScreenLoopbackTest = PostScreenTestOn<ListsLoopbackTest>;

// Two threads of post 127: the first ("树间距有点窄") by 10000 with four replies (10–13, by
// 10004), the second ("好看") by 10001.
inline core::Json postComments()
{
    core::Json replies = core::Json::array();
    for (int i = 0; i < 4; ++i)
        replies.push_back({ { "id", 10 + i }, { "circleId", 127 }, { "superiorId", 1 }, { "userUid", "10004" }, { "userName", "雪地精灵" },
            { "content", "回复" + std::to_string(i) }, { "children", core::Json::array() } });
    return core::Json::array({ { { "id", 1 }, { "circleId", 127 }, { "superiorId", 0 }, { "userUid", "10000" }, { "userName", "踏雪无痕" },
                                   { "content", "树间距有点窄" }, { "children", replies } },
        { { "id", 2 }, { "circleId", 127 }, { "superiorId", 0 }, { "userUid", "10001" }, { "userName", "雪山飞狐" }, { "content", "好看" },
            { "children", core::Json::array() } } });
}
