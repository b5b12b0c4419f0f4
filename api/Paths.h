#pragma once

// The app server's API as both of its sides know it: the root its paths stand under and every
// path the app asks for, each with the way it is sent. The app's clients name their paths from
// this list (firna/net/ApiPaths.h), and so do the demo server's services that answer them
// (tools/devserver/ApiRoutes.h): a path is written here and nowhere else. It includes nothing of
// the project, so each side reads it from its own floor.
//
// X(name, path, method): `path` relative to the root, as the app sends it (one that begins with
// "/" goes out after the root's own "/": "/app//login/getCode", which the server reads as
// "/app/login/getCode"); `method` GET (parameters in the query) or POST (a JSON body).
#define FIRNA_API_PATHS(X)                                                                 \
    X(agreementFindData, "agreement/findData", POST)                                       \
    X(agreementFindOne, "agreement/findOne", POST)                                         \
    X(agreementFindOneMode, "agreement/findOneMode", POST)                                 \
    X(appVersionGetVersion, "appVersion/getVersion", POST)                                 \
    X(circleCollection, "circle/collection", GET)                                          \
    X(circleCommentsDelete, "circle/commentsDelete", POST)                                 \
    X(circleCommentsFind, "circle/commentsFind", GET)                                      \
    X(circleCommentsInsert, "circle/commentsInsert", POST)                                 \
    X(circleCommentsLove, "circle/commentsLove", POST)                                     \
    X(circleDeleted, "circle/deleted", POST)                                               \
    X(circleFind, "circle/find", POST)                                                     \
    X(circleFindCollection, "circle/findCollection", POST)                                 \
    X(circleFindLove, "circle/findLove", POST)                                             \
    X(circleFindOne, "circle/findOne", POST)                                               \
    X(circleFindRecord, "circle/findRecord", POST)                                         \
    X(circleInsert, "circle/insert", POST)                                                 \
    X(circleLove, "circle/love", GET)                                                      \
    X(cityJson, "city.json", GET)                                                          \
    X(coachPurseFindMy, "coachPurse/findMy", POST)                                         \
    X(coachPurseRecordApply, "coachPurseRecord/apply", POST)                               \
    X(coachPurseRecordFindList, "coachPurseRecord/findList", POST)                         \
    X(helmetTeamCreateTroop, "helmetTeam/createTroop", POST)                               \
    X(helmetTeamDisband, "helmetTeam/disband", POST)                                       \
    X(helmetTeamExpel, "helmetTeam/expel", POST)                                           \
    X(helmetTeamGetCode, "/helmetTeam/getCode", POST)                                      \
    X(helmetTeamGetListGps, "helmetTeam/getListGps", GET)                                  \
    X(helmetTeamJoinTeam, "helmetTeam/joinTeam", POST)                                     \
    X(helmetTeamLampColor, "helmetTeam/lampColor", POST)                                   \
    X(helmetTeamLeave, "helmetTeam/leave", POST)                                           \
    X(helmetTeamMemberList, "helmetTeam/memberList", GET)                                  \
    X(helmetTeamRandomCreateTroop, "helmetTeam/randomCreateTroop", POST)                   \
    X(helmetTeamSetTeamIm, "helmetTeam/setTeamIm", POST)                                   \
    X(helmetTeamTransfer, "helmetTeam/transfer", POST)                                     \
    X(loginCode, "login/code", GET)                                                        \
    X(loginGetCode, "/login/getCode", GET)                                                 \
    X(loginOauthLogin, "login/oauth/login", POST)                                          \
    X(maintenanceFind, "maintenance/find", POST)                                           \
    X(maintenanceInsert, "maintenance/insert", POST)                                       \
    X(markerPointsGetMarkerPointsList, "/markerPoints/getMarkerPointsList", GET)           \
    X(serveExplainFind, "serveExplain/find", POST)                                         \
    X(serveExplainFindOne, "serveExplain/findOne", POST)                                   \
    X(serveOrderCancel, "serveOrder/cancel", POST)                                         \
    X(serveOrderCountUserOrder, "serveOrder/countUserOrder", POST)                         \
    X(serveOrderFind, "serveOrder/find", POST)                                             \
    X(serveOrderFindList, "serveOrder/findList", POST)                                     \
    X(serveOrderFindPage, "serveOrder/findPage", POST)                                     \
    X(serveOrderFinish, "serveOrder/finish", POST)                                         \
    X(serveOrderUserList, "serveOrder/userList", POST)                                     \
    X(serveRoleDeleted, "serveRole/deleted", POST)                                         \
    X(serveRoleFind, "serveRole/find", POST)                                               \
    X(serveRoleFindDetail, "serveRole/findDetail", POST)                                   \
    X(serveRoleFindList, "serveRole/findList", POST)                                       \
    X(serveRoleFindListAll, "serveRole/findListAll", POST)                                 \
    X(serveRoleFindListServeRole, "serveRole/findListServeRole", POST)                     \
    X(serveRoleFindOne, "serveRole/findOne", POST)                                         \
    X(serveRoleFindOneDetail, "serveRole/findOneDetail", POST)                             \
    X(serveRoleFindServeList, "serveRole/findServeList", POST)                             \
    X(serveRoleInsert, "serveRole/insert", POST)                                           \
    X(serveRoleInsertTalent, "serveRole/insertTalent", POST)                               \
    X(serveRoleMatching, "serveRole/matching", POST)                                       \
    X(serveRoleModify, "serveRole/modify", POST)                                           \
    X(serveRoleSetStatus, "serveRole/setStatus", POST)                                     \
    X(snowResortsFind, "snowResorts/find", POST)                                           \
    X(snowResortsGetName, "snowResorts/getName", POST)                                     \
    X(snowResortsGetRoute, "snowResorts/getRoute", POST)                                   \
    X(snowResortsGetSnowByCity, "snowResorts/getSnowByCity", GET)                          \
    X(userAnnex, "user/annex", POST)                                                       \
    X(userBind, "user/bind", POST)                                                         \
    X(userCertDeleted, "userCert/deleted", POST)                                           \
    X(userCertFindList, "userCert/findList", POST)                                         \
    X(userCertFindListUser, "userCert/findListUser", POST)                                 \
    X(userCertInsert, "userCert/insert", POST)                                             \
    X(userCertModify, "userCert/modify", POST)                                             \
    X(userEmergencyPhone, "user/emergencyPhone", POST)                                     \
    X(userFindList, "user/findList", POST)                                                 \
    X(userFriendBlock, "userFriend/block", POST)                                           \
    X(userFriendDeleted, "userFriend/deleted", POST)                                       \
    X(userFriendFind, "userFriend/find", POST)                                             \
    X(userFriendInsert, "userFriend/insert", POST)                                         \
    X(userGetSwitch, "user/getSwitch", POST)                                               \
    X(userGetTouUserInfo, "user/getTouUserInfo", POST)                                     \
    X(userGetUserGpsData, "user/getUserGpsData", POST)                                     \
    X(userGetUserHelmet, "user/getUserHelmet", POST)                                       \
    X(userGetUserInfo, "user/getUserInfo", POST)                                           \
    X(userGetUserTeam, "user/getUserTeam", POST)                                           \
    X(userInviteTeamFind, "userInviteTeam/find", POST)                                     \
    X(userInviteTeamInsert, "userInviteTeam/insert", POST)                                 \
    X(userLevelFindUserLevel, "userLevel/findUserLevel", POST)                             \
    X(userLoginOut, "user/loginOut", POST)                                                 \
    X(userMedalList, "userMedal/list", POST)                                               \
    X(userMessageExamine, "userMessage/examine", POST)                                     \
    X(userMessageFind, "userMessage/find", POST)                                           \
    X(userMessageInsert, "userMessage/insert", POST)                                       \
    X(userModifyGps, "user/modifyGps", POST)                                               \
    X(userModifyPhone, "user/modifyPhone", POST)                                           \
    X(userPersonaAddApplication, "userPersona/addApplication", POST)                       \
    X(userPersonaAddApplicationOne, "userPersona/addApplicationOne", POST)                 \
    X(userPersonaFindOneApplication, "userPersona/findOneApplication", POST)               \
    X(userPersonaInfoFindList, "userPersonaInfo/findList", POST)                           \
    X(userPersonaInfoFindOne, "userPersonaInfo/findOne", POST)                             \
    X(userPersonaInfoFindOneTalent, "userPersonaInfo/findOneTalent", POST)                 \
    X(userPersonaInfoGetStatus, "userPersonaInfo/getStatus", POST)                         \
    X(userPersonaInfoGetUserPersonaInfo, "userPersonaInfo/getUserPersonaInfo", POST)       \
    X(userPersonaInfoMatching, "userPersonaInfo/matching", POST)                           \
    X(userPersonaInfoSetUserPersonaInfo, "userPersonaInfo/setUserPersonaInfo", POST)       \
    X(userPersonaInfoUpdateUserPersonaInfo, "userPersonaInfo/updateUserPersonaInfo", POST) \
    X(userPublicityFindList, "userPublicity/findList", POST)                               \
    X(userPublicityPublicity, "userPublicity/publicity", POST)                             \
    X(userRandom, "user/random", POST)                                                     \
    X(userRelieve, "user/relieve", POST)                                                   \
    X(userSetEmergencyPhone, "user/setEmergencyPhone", POST)                               \
    X(userSetGetSet, "userSet/getSet", POST)                                               \
    X(userSetGpsToken, "user/setGpsToken", POST)                                           \
    X(userSetPassWord, "user/setPassWord", POST)                                           \
    X(userSetSetSet, "userSet/setSet", POST)                                               \
    X(userSetSwitch, "user/setSwitch", POST)                                               \
    X(userSetUserGpsStatus, "user/setUserGpsStatus", POST)                                 \
    X(userSetUserInfo, "user/setUserInfo", POST)                                           \
    X(userSkiingGetUserSkiing, "userSkiing/getUserSkiing", POST)                           \
    X(userSkiingRecordFind, "userSkiingRecord/find", POST)                                 \
    X(userSkiingRecordInsert, "userSkiingRecord/insert", POST)                             \
    X(userSkiingRecordTop, "userSkiingRecord/top", POST)                                   \
    X(userSnowFind, "userSnow/find", POST)                                                 \
    X(userUserInfo, "user/userInfo", POST)                                                 \
    X(userVideoDeleted, "userVideo/deleted", POST)                                         \
    X(userVideoFindList, "userVideo/findList", POST)                                       \
    X(userVideoFindListUser, "userVideo/findListUser", POST)                               \
    X(userVideoFindOne, "userVideo/findOne", POST)                                         \
    X(userVideoInsert, "userVideo/insert", POST)                                           \
    X(userVideoModify, "userVideo/modify", POST)                                           \
    X(useTutorialFind, "useTutorial/find", POST)                                           \
    X(useTutorialFindOne, "useTutorial/findOne", POST)                                     \
    X(wxPayWxCreateOrder, "wxPay/wxCreateOrder", POST)

namespace api {

// The root of the API on the app server: every path of the list stands under it.
inline constexpr const char* kRoot = "/app/";

}
