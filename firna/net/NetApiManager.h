#pragma once

#include "firna/net/Api.h"
#include "firna/net/NetRequestEnty.h"
#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace objectstore {
class Client;
}

// The one door to the app server. A screen calls the common request (relative path, parameters,
// type code, loading indicator, handler) or a named method that fixes path, type and indicator.
// Parameters are a dictionary (its entries are sent), an array (sent as it stands) or anything
// else (an empty dictionary is sent). Handlers follow the contract of NetResponseHandle.
//
// A method with the loading indicator shows it (queued on the main loop, so it runs before the
// request's hide) and hides it once, right before the handler.
//
// Every call goes to the one Api installed: the app's composition root installs the one over HTTP
// (HttpApi, also used while none is installed); a test installs a fake to see and answer what a
// screen asks.
class NetApiManager {
public:
    using UploadHandle = Api::UploadHandle;

    // Replaces the API every call goes to (nullptr: the one over HTTP).
    static void install(std::shared_ptr<Api> api);
    static Api& api();

    static void commonReuqestWithUrl(const std::string& url, const core::Json& param, int64_t requestType,
        bool isShowActiviTy, NetResponseHandle handle);
    static std::shared_ptr<NetRequestEnty> createEntyWithAppendURLString(const std::string& url, int64_t requestEnty,
        const core::Json& param, NetResponseHandle handle, bool isShowActiviTy);

    // YES unless the application delegate's monitor says the network is not reachable.
    static bool getNetStaus();

    // Named methods (path, type, indicator).
    static void requestLoginWithParam(const core::Json& param, NetResponseHandle handle); // "login/oauth/login" POST yes
    static void requestsetGpsTokenWithParam(const core::Json& param, NetResponseHandle handle); // "user/setGpsToken" POST no
    static void requestSendCodeWithParam(const core::Json& param, const std::string& url, NetResponseHandle handle); // caller's path GET yes
    static void requestgetUserHelmetWithParam(const core::Json& param, NetResponseHandle handle); // "user/getUserHelmet" POST yes
    static void requestgetUsermodifyGpsWithParam(const core::Json& param, NetResponseHandle handle); // "user/modifyGps" POST no
    static void requestHelmetbindWithParam(const core::Json& param, NetResponseHandle handle); // "user/bind" POST yes
    static void requestHelmetRelieveWithParam(const core::Json& param, NetResponseHandle handle); // "user/relieve" POST yes
    static void requestgetUserTeamWithParam(const core::Json& param, NetResponseHandle handle); // "user/getUserTeam" POST yes
    static void requestcreategetCodeWithParam(const core::Json& param, NetResponseHandle handle); // "/helmetTeam/getCode" POST no
    static void requestcreateTroopWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/createTroop" POST yes
    static void requestjoinTeamTroopWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/joinTeam" POST yes
    static void requestleaveHelmetTeamWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/leave" POST yes
    static void requestdisbandHelmetTeamWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/disband" POST yes
    static void requestagreementWithParam(const core::Json& param, NetResponseHandle handle); // "agreement/findOne" POST yes
    static void requestmemberListWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/memberList" GET no
    static void requesthelmetTeamexpelWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/expel" POST yes
    static void requesthelmetTeamtransferWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/transfer" POST yes
    static void requestannexWithParam(const core::Json& param, NetResponseHandle handle); // "user/annex" POST no
    static void requestuserInviteTeamInsertWithParam(const core::Json& param, NetResponseHandle handle); // "userInviteTeam/insert" POST yes
    static void requestsetTeamImWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/setTeamIm" POST yes
    static void requestsetTeamlampColorWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/lampColor" POST yes
    static void requestuserFindListWithParam(const core::Json& param, NetResponseHandle handle); // "user/findList" POST yes
    static void requestuserRandomWithParam(const core::Json& param, NetResponseHandle handle); // "user/random" POST yes
    static void requestrandomCreateTroopWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/randomCreateTroop" POST yes
    static void requestgetSnowResortsNameWithParam(const core::Json& param, NetResponseHandle handle); // "snowResorts/getName" POST yes
    static void requesgetSnowByCityListWithParam(const core::Json& param, NetResponseHandle handle); // "snowResorts/getSnowByCity" GET no
    static void requestgetListGpsWithParam(const core::Json& param, NetResponseHandle handle); // "helmetTeam/getListGps" GET yes
    static void requestUserInfoWithParam(const core::Json& param, NetResponseHandle handle); // "user/userInfo" POST yes
    static void requestuserInviteTeamfindWithParam(const core::Json& param, NetResponseHandle handle); // "userInviteTeam/find" POST no
    static void requestgetUserSkiingWithParam(const core::Json& param, NetResponseHandle handle); // "userSkiing/getUserSkiing" POST no
    static void requestuserSkiingRecordListWithParam(const core::Json& param, NetResponseHandle handle); // "userSkiingRecord/find" POST no
    static void requestinsertcircleWithParam(const core::Json& param, NetResponseHandle handle); // "circle/insert" POST yes
    static void requestcircleListFindWithParam(const core::Json& param, NetResponseHandle handle); // "circle/find" POST no
    static void requestcircleLoveWithParam(const core::Json& param, NetResponseHandle handle); // "circle/love" GET yes
    static void requestcircleCollectionWithParam(const core::Json& param, NetResponseHandle handle); // "circle/collection" GET yes
    static void requestsnowResortsListFindWithParam(const core::Json& param, NetResponseHandle handle); // "snowResorts/find" POST no
    static void requestcirclefindOneWithParam(const core::Json& param, NetResponseHandle handle); // "circle/findOne" POST no
    static void requestuserPublicitypublicityWithParam(const core::Json& param, NetResponseHandle handle); // "userPublicity/publicity" POST yes
    static void requestcirclecommentsFindWithParam(const core::Json& param, NetResponseHandle handle); // "circle/commentsFind" GET yes, its list kept as text (NetRequestManager::listOfReply)
    static void requestusergetTouUserInfoWithParam(const core::Json& param, NetResponseHandle handle); // "user/getTouUserInfo" POST yes
    static void requestcirclecommentsInsertWithParam(const core::Json& param, NetResponseHandle handle); // "circle/commentsInsert" POST yes
    static void requestcirclecommentsLoveWithParam(const core::Json& param, NetResponseHandle handle); // "circle/commentsLove" POST yes
    static void requestuserFriendfindWithParam(const core::Json& param, NetResponseHandle handle); // "userFriend/find" POST yes
    static void requestuserPersonafindOneApplicationWithParam(const core::Json& param, NetResponseHandle handle); // "userPersona/findOneApplication" POST yes
    static void requestuserPersonaAddApplicationWithParam(const core::Json& param, NetResponseHandle handle); // "userPersona/addApplication" POST no

    // Offered, called by no screen.
    static void requestUpdateUsertelWithParam(const std::string& url, const core::Json& param, NetResponseHandle handle); // POST yes
    static void requestRegistWithParam(const core::Json& param, const std::string& url, NetResponseHandle handle); // POST yes
    static void requestCityJsonWithParam(const core::Json& param, NetResponseHandle handle); // "city.json" GET no
    // Multipart upload of one picture (part "file", JPEG at quality 0.5) to the upload root.
    static void FileUploadWithParamDict(const core::Json& param, std::shared_ptr<const ui::Image> singleImage,
        const std::string& singleImageName, NetResponseHandle handle);
    // Imports a user account into the messaging service (its REST account-import call at the
    // setting FIRNA_IM_REST_URL, authorised by the application id and an administrator's user
    // signature); `returnData` gets the service's reply when its `ErrorCode` is 0. The call goes
    // through its own HTTP client: the app server's token and cookies never reach the IM host.
    static void tencentImInsertWithUserId(const std::string& userId, const std::string& userName,
        const std::string& userUrl, std::function<void(const core::Json& reply)> returnData);

    // Uploads to the object store (bucket: setting FIRNA_OSS_BUCKET). Handlers run once on the
    // main loop with (YES, public address) or (NO, "上传失败"); the loading indicator is shown
    // while they run and hidden once. A picture that cannot go is refused before anything is
    // sent, with kPictureTooLargeText or kPictureUnreadableText.
    static void QCloudFileUploadObject(std::shared_ptr<const ui::Image> image, UploadHandle handle);
    // The addresses in the order of the pictures, joined by ","; the first failure ends it.
    static void QCloudFileUploadListObject(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle);
    static void QCloudFileUploadVideoObject(const std::string& fileUrl, UploadHandle handle);

    // The object-storage client the uploads over HTTP use (HttpApi::objectStoreClient).
    static std::shared_ptr<objectstore::Client> objectStoreClient();

    static constexpr const char* kUploadFailedText = "上传失败";
    // A picture refused before anything is sent: over the size limit, or one that cannot be
    // read (missing, cut or damaged).
    static constexpr const char* kPictureTooLargeText = "图片太大，请选择较小的图片";
    static constexpr const char* kPictureUnreadableText = "图片无法读取，请选择其他图片";
};
