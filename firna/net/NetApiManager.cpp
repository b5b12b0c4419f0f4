/*
 * Builds requests to the app server and passes them to whichever Api is installed at that moment.
 * A named method supplies path, type and indicator to send, which has requestOf merge the caller's
 * parameters with the shared ones and then calls Api::request. Calls needing extra request fields
 * fill an ApiRequest themselves, while object-store uploads and the account import go to their own
 * Api methods without those shared parameters. The installed Api is the only state kept here, and
 * it should be in place before the first call that is meant to reach it.
 */
#include "firna/net/NetApiManager.h"

#include "firna/net/HttpApi.h"
#include "firna/net/NetInstance.h"
#include "firna/net/NetRequestEnty.h"
#include "firna/net/NetRequestManager.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int64_t GET = NetRequestTypeGET;
constexpr int64_t POST = NetRequestTypePOST;

std::shared_ptr<Api>& installedApi()
{
    // Local to the function, so it exists by the first use even if that comes from another file's
    // static initialiser. The reference returned lets install replace the pointer that api()
    // reads.
    static std::shared_ptr<Api> api;
    return api;
}

// The parameters every request carries, with the caller's: a dictionary's entries added to them,
// an array in their place, anything else leaves them as they are.
core::Json paramsFor(const core::Json& param)
{
    // Fetched again for each request, so a change in the basics reaches the next call. Starting
    // from them lets the caller's entries win below.
    core::Json params = NetInstance::shareInstance().basicParameter();
    if (param.is_object()) {
        // Equal keys are overwritten, not kept twice: basics {"a":1} with a caller's {"a":2,"b":3}
        // give {"a":2,"b":3}.
        for (auto it = param.begin(); it != param.end(); ++it)
            params[it.key()] = it.value();
    } else if (param.is_array()) {
        // An array has no keys to merge, so the basics are dropped: [5,6] is sent as [5,6].
        params = param;
    }
    // Null, a string or a number reaches this point with the basics untouched, which is {} while
    // NetInstance supplies none.
    return params;
}

// Fills the fields common to all requests built here; picture and listAsText are left for the
// callers that need them.
ApiRequest requestOf(const std::string& path, int64_t type, const core::Json& param, bool indicator)
{
    ApiRequest request;
    request.path = path;
    request.type = type;
    // The request owns a fresh merged copy, so the caller may change or drop its own Json as soon
    // as the call returns.
    request.params = std::make_shared<core::Json>(paramsFor(param));
    request.showsActivity = indicator;
    return request;
}

// Type and indicator sit side by side and convert silently into each other, so swapped arguments
// would still compile: true would arrive as type 1. Keep the order path, type, indicator,
// parameters.
void send(const std::string& path, int64_t type, bool indicator, const core::Json& param, NetResponseHandle handle)
{
    // The Api is looked up on each call, so a newly installed one takes effect from the next
    // request.
    NetApiManager::api().request(requestOf(path, type, param, indicator), std::move(handle));
}

}

// Gives up this class's share of the previous Api, which is destroyed here if nobody else holds
// it. Passing nullptr brings back the HTTP fallback in api().
void NetApiManager::install(std::shared_ptr<Api> api)
{
    installedApi() = std::move(api);
}

Api& NetApiManager::api()
{
    // Built on the first call, even when another Api is installed, and kept until the program
    // exits, so there is always something to return.
    static HttpApi overHttp;
    auto& api = installedApi();
    // The reference carries no ownership. A caller that keeps it across an install may be left
    // with a destroyed object, so ask for it again for each use.
    return api ? *api : overHttp;
}

void NetApiManager::commonReuqestWithUrl(const std::string& url, const core::Json& param, int64_t requestType,
    bool isShowActiviTy, NetResponseHandle handle)
{
    // The type is the caller's and is not checked here. The arguments are reordered, since send
    // takes type and indicator before the parameters.
    send(url, requestType, isShowActiviTy, param, std::move(handle));
}

std::shared_ptr<NetRequestEnty> NetApiManager::createEntyWithAppendURLString(const std::string& url, int64_t requestEnty,
    const core::Json& param, NetResponseHandle handle, bool isShowActiviTy)
{
    return HttpApi::entyFor(requestOf(url, requestEnty, param, isShowActiviTy), std::move(handle));
}

// Asks the request layer directly and not the installed Api, so a fake Api does not change this
// answer.
bool NetApiManager::getNetStaus()
{
    return NetRequestManager::isReachable();
}

// These one-line methods differ only in the values given to send. For instance {"id":7} passed to
// requestHelmetbindWithParam becomes an ApiRequest with path "user/bind", type POST, params
// {"id":7} while the basics are empty, and showsActivity true. When changing one, update the note
// beside its declaration as well.
void NetApiManager::requestLoginWithParam(const core::Json& p, NetResponseHandle h) { send("login/oauth/login", POST, true, p, std::move(h)); }
void NetApiManager::requestsetGpsTokenWithParam(const core::Json& p, NetResponseHandle h) { send("user/setGpsToken", POST, false, p, std::move(h)); }
// The url takes the place of the fixed path, so it should be relative to the server root like the
// others.
void NetApiManager::requestSendCodeWithParam(const core::Json& p, const std::string& url, NetResponseHandle h) { send(url, GET, true, p, std::move(h)); }
void NetApiManager::requestgetUserHelmetWithParam(const core::Json& p, NetResponseHandle h) { send("user/getUserHelmet", POST, true, p, std::move(h)); }
void NetApiManager::requestgetUsermodifyGpsWithParam(const core::Json& p, NetResponseHandle h) { send("user/modifyGps", POST, false, p, std::move(h)); }
void NetApiManager::requestHelmetbindWithParam(const core::Json& p, NetResponseHandle h) { send("user/bind", POST, true, p, std::move(h)); }
void NetApiManager::requestHelmetRelieveWithParam(const core::Json& p, NetResponseHandle h) { send("user/relieve", POST, true, p, std::move(h)); }
void NetApiManager::requestgetUserTeamWithParam(const core::Json& p, NetResponseHandle h) { send("user/getUserTeam", POST, true, p, std::move(h)); }
// The path is handed on exactly as written, leading slash included; nothing here normalises it.
void NetApiManager::requestcreategetCodeWithParam(const core::Json& p, NetResponseHandle h) { send("/helmetTeam/getCode", POST, false, p, std::move(h)); }
void NetApiManager::requestcreateTroopWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/createTroop", POST, true, p, std::move(h)); }
void NetApiManager::requestjoinTeamTroopWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/joinTeam", POST, true, p, std::move(h)); }
void NetApiManager::requestleaveHelmetTeamWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/leave", POST, true, p, std::move(h)); }
void NetApiManager::requestdisbandHelmetTeamWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/disband", POST, true, p, std::move(h)); }
void NetApiManager::requestagreementWithParam(const core::Json& p, NetResponseHandle h) { send("agreement/findOne", POST, true, p, std::move(h)); }
void NetApiManager::requestmemberListWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/memberList", GET, false, p, std::move(h)); }
void NetApiManager::requesthelmetTeamexpelWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/expel", POST, true, p, std::move(h)); }
void NetApiManager::requesthelmetTeamtransferWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/transfer", POST, true, p, std::move(h)); }
void NetApiManager::requestannexWithParam(const core::Json& p, NetResponseHandle h) { send("user/annex", POST, false, p, std::move(h)); }
void NetApiManager::requestuserInviteTeamInsertWithParam(const core::Json& p, NetResponseHandle h) { send("userInviteTeam/insert", POST, true, p, std::move(h)); }
void NetApiManager::requestsetTeamImWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/setTeamIm", POST, true, p, std::move(h)); }
void NetApiManager::requestsetTeamlampColorWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/lampColor", POST, true, p, std::move(h)); }
void NetApiManager::requestuserFindListWithParam(const core::Json& p, NetResponseHandle h) { send("user/findList", POST, true, p, std::move(h)); }
void NetApiManager::requestuserRandomWithParam(const core::Json& p, NetResponseHandle h) { send("user/random", POST, true, p, std::move(h)); }
void NetApiManager::requestrandomCreateTroopWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/randomCreateTroop", POST, true, p, std::move(h)); }
void NetApiManager::requestgetSnowResortsNameWithParam(const core::Json& p, NetResponseHandle h) { send("snowResorts/getName", POST, true, p, std::move(h)); }
void NetApiManager::requesgetSnowByCityListWithParam(const core::Json& p, NetResponseHandle h) { send("snowResorts/getSnowByCity", GET, false, p, std::move(h)); }
void NetApiManager::requestgetListGpsWithParam(const core::Json& p, NetResponseHandle h) { send("helmetTeam/getListGps", GET, true, p, std::move(h)); }
void NetApiManager::requestUserInfoWithParam(const core::Json& p, NetResponseHandle h) { send("user/userInfo", POST, true, p, std::move(h)); }
void NetApiManager::requestuserInviteTeamfindWithParam(const core::Json& p, NetResponseHandle h) { send("userInviteTeam/find", POST, false, p, std::move(h)); }
void NetApiManager::requestgetUserSkiingWithParam(const core::Json& p, NetResponseHandle h) { send("userSkiing/getUserSkiing", POST, false, p, std::move(h)); }
void NetApiManager::requestuserSkiingRecordListWithParam(const core::Json& p, NetResponseHandle h) { send("userSkiingRecord/find", POST, false, p, std::move(h)); }
void NetApiManager::requestinsertcircleWithParam(const core::Json& p, NetResponseHandle h) { send("circle/insert", POST, true, p, std::move(h)); }
void NetApiManager::requestcircleListFindWithParam(const core::Json& p, NetResponseHandle h) { send("circle/find", POST, false, p, std::move(h)); }
void NetApiManager::requestcircleLoveWithParam(const core::Json& p, NetResponseHandle h) { send("circle/love", GET, true, p, std::move(h)); }
void NetApiManager::requestcircleCollectionWithParam(const core::Json& p, NetResponseHandle h) { send("circle/collection", GET, true, p, std::move(h)); }
void NetApiManager::requestsnowResortsListFindWithParam(const core::Json& p, NetResponseHandle h) { send("snowResorts/find", POST, false, p, std::move(h)); }
void NetApiManager::requestcirclefindOneWithParam(const core::Json& p, NetResponseHandle h) { send("circle/findOne", POST, false, p, std::move(h)); }
void NetApiManager::requestuserPublicitypublicityWithParam(const core::Json& p, NetResponseHandle h) { send("userPublicity/publicity", POST, true, p, std::move(h)); }
void NetApiManager::requestcirclecommentsFindWithParam(const core::Json& p, NetResponseHandle h)
{
    // A post's comments can run to thousands of threads: rows are decoded as they show.
    ApiRequest request = requestOf("circle/commentsFind", GET, p, true);
    // send has no argument for this flag, which is why the request is built by hand. It must be
    // set before the request is moved into the Api on the next line.
    request.listAsText = true;
    api().request(std::move(request), std::move(h));
}
void NetApiManager::requestusergetTouUserInfoWithParam(const core::Json& p, NetResponseHandle h) { send("user/getTouUserInfo", POST, true, p, std::move(h)); }
void NetApiManager::requestcirclecommentsInsertWithParam(const core::Json& p, NetResponseHandle h) { send("circle/commentsInsert", POST, true, p, std::move(h)); }
void NetApiManager::requestcirclecommentsLoveWithParam(const core::Json& p, NetResponseHandle h) { send("circle/commentsLove", POST, true, p, std::move(h)); }
void NetApiManager::requestuserFriendfindWithParam(const core::Json& p, NetResponseHandle h) { send("userFriend/find", POST, true, p, std::move(h)); }
void NetApiManager::requestuserPersonafindOneApplicationWithParam(const core::Json& p, NetResponseHandle h) { send("userPersona/findOneApplication", POST, true, p, std::move(h)); }
void NetApiManager::requestuserPersonaAddApplicationWithParam(const core::Json& p, NetResponseHandle h) { send("userPersona/addApplication", POST, false, p, std::move(h)); }

// Here the url comes before the parameters, while requestRegistWithParam takes them the other way
// round.
void NetApiManager::requestUpdateUsertelWithParam(const std::string& url, const core::Json& p, NetResponseHandle h) { send(url, POST, true, p, std::move(h)); }
void NetApiManager::requestRegistWithParam(const core::Json& p, const std::string& url, NetResponseHandle h) { send(url, POST, true, p, std::move(h)); }
void NetApiManager::requestCityJsonWithParam(const core::Json& p, NetResponseHandle h) { send("city.json", GET, false, p, std::move(h)); }

void NetApiManager::FileUploadWithParamDict(const core::Json& param, std::shared_ptr<const ui::Image> singleImage,
    const std::string& singleImageName, NetResponseHandle handle)
{
    // The empty path adds nothing to the root that commonRequestUrl picks for this type, so the
    // address is the upload root itself. The indicator stays off.
    ApiRequest request = requestOf({}, NetRequestTypeUploadImage, param, false);
    // Shares the picture with the request instead of copying its pixels. A null picture is not
    // caught here.
    request.picture = std::move(singleImage);
    request.pictureName = singleImageName;
    api().request(std::move(request), std::move(handle));
}

void NetApiManager::tencentImInsertWithUserId(const std::string& userId, const std::string& userName,
    const std::string& userUrl, std::function<void(const core::Json& reply)> returnData)
{
    // The three user values go on as given, without paramsFor, so the shared parameters are not
    // added to an import.
    api().importImAccount(userId, userName, userUrl, std::move(returnData));
}

std::shared_ptr<objectstore::Client> NetApiManager::objectStoreClient()
{
    // Taken from HttpApi itself, so it returns the HTTP uploads' client even while another Api is
    // installed.
    return HttpApi::objectStoreClient();
}

void NetApiManager::QCloudFileUploadObject(std::shared_ptr<const ui::Image> image, UploadHandle handle)
{
    // The picture's ownership is shared with the Api, so the caller need not keep it for the
    // length of the upload.
    api().uploadPicture(std::move(image), std::move(handle));
}

void NetApiManager::QCloudFileUploadListObject(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle)
{
    // The list is passed by reference and only its owner keeps it alive, unlike the single picture
    // above, which is moved in.
    api().uploadPictures(images, std::move(handle));
}

void NetApiManager::QCloudFileUploadVideoObject(const std::string& fileUrl, UploadHandle handle)
{
    api().uploadVideo(fileUrl, std::move(handle));
}
