#pragma once

#include "platform/core/Json.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// A resort of a talent post: its name.
struct FNExpertListVOSModel {
    std::string name;
    FN_MODEL_DECLARE(FNExpertListVOSModel)
};
using FNExpertDetailVOSModel = FNExpertListVOSModel;
using FNTalentCenterVosModel = FNExpertListVOSModel;

// One of the talent's own posts ("serveRole/findList").
struct FNExpertInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string title;
    std::string content;
    std::string type; // service type codes joined by ","
    int64_t typeTime = 0;
    std::string startTime;
    std::string endTime;
    std::string url;
    int64_t snowResortsId = 0;
    std::vector<FNExpertListVOSModel> listVOS;
    core::Json talentServeVOList;
    FN_MODEL_DECLARE(FNExpertInfoModel)
};

struct FNExpertListModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNExpertInfoModel> list;
    FN_MODEL_DECLARE(FNExpertListModel)
};

// A post in full ("serveRole/findDetail").
struct FNExpertDetailModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string title;
    std::string content;
    std::string type;
    int64_t typeTime = 0;
    std::string startTime;
    std::string endTime;
    int64_t maxNumber = 0;
    std::string phone;
    std::string url;
    std::string snowResortsId;
    std::vector<FNExpertDetailVOSModel> listVOS;
    FN_MODEL_DECLARE(FNExpertDetailModel)
};

// A resort entry of a talent list item.
struct FNTalentServeVoModel {
    int64_t itemId = 0; // JSON "id"
    std::string name;
    std::string createTime;
    FN_MODEL_DECLARE(FNTalentServeVoModel)
};

// A talent post as the ski-assist lists show it, with its poster.
struct FNCoachTalentInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string userName;
    std::string userUrl;
    std::string sex; // "1" male, "2" female
    std::string title;
    std::string content;
    std::string type;
    std::string typeTime;
    std::string startTime;
    std::string endTime;
    std::string snowResortsId;
    std::vector<FNTalentServeVoModel> severVOList;
    std::string url;
    std::string maxNumber;
    double price = 0;
    std::string createTime;
    FN_MODEL_DECLARE(FNCoachTalentInfoModel)
};

struct FNCoachTalentListModel {
    std::string pages;
    std::string total;
    std::vector<FNCoachTalentInfoModel> list;
    FN_MODEL_DECLARE(FNCoachTalentListModel)
};

// A talent's persona record as others see it; every field but the id is text.
struct FNTalentPersonInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string name;
    std::string avatar;
    std::string sex;
    std::string roleType; // read as the talent's service type codes
    std::string signature;
    std::string skill;
    std::string phone;
    std::string createTime;
    std::string wxOpenid;
    FN_MODEL_DECLARE(FNTalentPersonInfoModel)
};

// One post of a talent's profile ("serveRole/findListAll").
struct FNTalentCenterInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string title;
    std::string content;
    std::string type;
    std::string typeTime;
    std::string startTime;
    std::string endTime;
    std::string url;
    std::string snowResortsId;
    std::vector<FNTalentCenterVosModel> listVOS;
    core::Json talentServeVOList;
    FN_MODEL_DECLARE(FNTalentCenterInfoModel)
};

struct FNTalentCenterListModel {
    std::string pages;
    std::string total;
    std::vector<FNTalentCenterInfoModel> list;
    FN_MODEL_DECLARE(FNTalentCenterListModel)
};
