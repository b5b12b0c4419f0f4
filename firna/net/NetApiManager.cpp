#include "firna/net/NetApiManager.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/common/UserSigProvider.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetInstance.h"
#include "firna/net/NetRequestEnty.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int64_t GET = NetRequestTypeGET;
constexpr int64_t POST = NetRequestTypePOST;

void send(const std::string& path, int64_t type, bool indicator, const core::Json& param, NetResponseHandle handle)
{
    auto enty = NetApiManager::createEntyWithAppendURLString(path, type, param, std::move(handle), indicator);
    NetRequestManager::requestWithEnty(enty);
}

std::string bucket()
{
    return core::Settings::value("FIRNA_OSS_BUCKET");
}

// Object keys keep the app's prefixes and suffixes and gain a random part, so that two uploads in
// the same millisecond never name the same object.
std::string singleImageKey()
{
    return "image/" + std::to_string(core::Clock::shared().nowMilliseconds()) + "_" + core::randomToken(8) + "_ios.png";
}

std::string listImageKey(size_t index)
{
    return "image/" + std::to_string(index) + "_" + std::to_string(core::Clock::shared().nowMilliseconds()) + "_"
        + core::randomToken(8) + "_ios.png";
}

std::string videoKey(const std::string& fileName)
{
    return "video/" + core::randomToken(8) + "_" + fileName;
}

std::string videoContentType(const std::string& fileName)
{
    auto dot = fileName.find_last_of('.');
    std::string extension = core::lower(dot == std::string::npos ? std::string() : fileName.substr(dot + 1));
    if (extension == "mp4")
        return "video/mp4";
    if (extension == "mov")
        return "video/quicktime";
    return "application/octet-stream";
}

void logProgress(int64_t bytesSent, int64_t totalBytesSent, int64_t totalBytesExpected)
{
    core::log("%lld, %lld, %lld", static_cast<long long>(bytesSent), static_cast<long long>(totalBytesSent),
        static_cast<long long>(totalBytesExpected));
}

}

void NetApiManager::commonReuqestWithUrl(const std::string& url, const core::Json& param, int64_t requestType,
    bool isShowActiviTy, NetResponseHandle handle)
{
    send(url, requestType, isShowActiviTy, param, std::move(handle));
}

std::shared_ptr<NetRequestEnty> NetApiManager::createEntyWithAppendURLString(const std::string& url, int64_t requestEnty,
    const core::Json& param, NetResponseHandle handle, bool isShowActiviTy)
{
    if (isShowActiviTy) {
        // Queued on the main loop: it runs after the current work and before the request's hide,
        // which is queued on the same loop later.
        core::RunLoop::main().post([] { DSBaActivityView::showActiviTy(); });
    }
    auto enty = NetInstance::shareInstance().commonRequestEnty(requestEnty, url);
    core::Json params = NetInstance::shareInstance().basicParameter();
    if (param.is_object()) {
        for (auto it = param.begin(); it != param.end(); ++it)
            params[it.key()] = it.value();
    } else if (param.is_array()) {
        params = param;
    }
    *enty->params = std::move(params);
    enty->responseHandle = std::move(handle);
    enty->showsActivity = isShowActiviTy;
    return enty;
}

bool NetApiManager::getNetStaus()
{
    auto& provide = NetRequestManager::appHooks().moninNet;
    std::shared_ptr<MoninNet> monitor = provide ? provide() : nullptr;
    if (!monitor)
        return true; // no report yet: unknown counts as online
    return monitor->getNetState() != 0;
}

void NetApiManager::requestLoginWithParam(const core::Json& p, NetResponseHandle h) { send("login/oauth/login", POST, true, p, std::move(h)); }
void NetApiManager::requestsetGpsTokenWithParam(const core::Json& p, NetResponseHandle h) { send("user/setGpsToken", POST, false, p, std::move(h)); }
void NetApiManager::requestSendCodeWithParam(const core::Json& p, const std::string& url, NetResponseHandle h) { send(url, GET, true, p, std::move(h)); }
void NetApiManager::requestgetUserHelmetWithParam(const core::Json& p, NetResponseHandle h) { send("user/getUserHelmet", POST, true, p, std::move(h)); }
void NetApiManager::requestgetUsermodifyGpsWithParam(const core::Json& p, NetResponseHandle h) { send("user/modifyGps", POST, false, p, std::move(h)); }
void NetApiManager::requestHelmetbindWithParam(const core::Json& p, NetResponseHandle h) { send("user/bind", POST, true, p, std::move(h)); }
void NetApiManager::requestHelmetRelieveWithParam(const core::Json& p, NetResponseHandle h) { send("user/relieve", POST, true, p, std::move(h)); }
void NetApiManager::requestgetUserTeamWithParam(const core::Json& p, NetResponseHandle h) { send("user/getUserTeam", POST, true, p, std::move(h)); }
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
    auto enty = NetApiManager::createEntyWithAppendURLString("circle/commentsFind", GET, p, std::move(h), true);
    enty->listAsText = true;
    NetRequestManager::requestWithEnty(enty);
}
void NetApiManager::requestusergetTouUserInfoWithParam(const core::Json& p, NetResponseHandle h) { send("user/getTouUserInfo", POST, true, p, std::move(h)); }
void NetApiManager::requestcirclecommentsInsertWithParam(const core::Json& p, NetResponseHandle h) { send("circle/commentsInsert", POST, true, p, std::move(h)); }
void NetApiManager::requestcirclecommentsLoveWithParam(const core::Json& p, NetResponseHandle h) { send("circle/commentsLove", POST, true, p, std::move(h)); }
void NetApiManager::requestuserFriendfindWithParam(const core::Json& p, NetResponseHandle h) { send("userFriend/find", POST, true, p, std::move(h)); }
void NetApiManager::requestuserPersonafindOneApplicationWithParam(const core::Json& p, NetResponseHandle h) { send("userPersona/findOneApplication", POST, true, p, std::move(h)); }
void NetApiManager::requestuserPersonaAddApplicationWithParam(const core::Json& p, NetResponseHandle h) { send("userPersona/addApplication", POST, false, p, std::move(h)); }

void NetApiManager::requestUpdateUsertelWithParam(const std::string& url, const core::Json& p, NetResponseHandle h) { send(url, POST, true, p, std::move(h)); }
void NetApiManager::requestRegistWithParam(const core::Json& p, const std::string& url, NetResponseHandle h) { send(url, POST, true, p, std::move(h)); }
void NetApiManager::requestCityJsonWithParam(const core::Json& p, NetResponseHandle h) { send("city.json", GET, false, p, std::move(h)); }

void NetApiManager::FileUploadWithParamDict(const core::Json& param, std::shared_ptr<const ui::Image> singleImage,
    const std::string& singleImageName, NetResponseHandle handle)
{
    auto enty = createEntyWithAppendURLString({}, NetRequestTypeUploadImage, param, std::move(handle), false);
    enty->singleImage = std::move(singleImage);
    enty->singleImageName = singleImageName;
    NetRequestManager::requestWithEnty(enty);
}

void NetApiManager::tencentImInsertWithUserId(const std::string& userId, const std::string& userName,
    const std::string& userUrl, std::function<void(const core::Json& reply)> returnData)
{
    std::string address = core::Settings::value("FIRNA_IM_REST_URL");
    if (address.empty()) {
        core::logLine("IM account import: no service address is set");
        return;
    }
    std::string admin = core::Settings::value("FIRNA_IM_ADMIN");
    if (admin.empty())
        admin = "administrator";
    std::string signature = UserSigProvider::shared().userSigFor(admin);
    if (signature.empty()) {
        core::logLine("IM account import: no user signature");
        return;
    }
    std::string randomText = core::randomToken(4);
    std::string random = std::to_string(randomText.empty() ? 0ul : std::stoul(randomText, nullptr, 16));
    std::string query = "sdkappid=" + std::to_string(UserSigProvider::sdkAppId())
        + "&identifier=" + net::encodeQueryComponent(admin) + "&usersig=" + net::encodeQueryComponent(signature)
        + "&random=" + random + "&contenttype=json";

    net::HttpRequest request;
    request.method = "POST";
    request.url = address + (address.find('?') == std::string::npos ? "?" : "&") + query;
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" } };
    request.body = core::dumpJson(core::Json { { "UserID", userId }, { "Nick", userName }, { "FaceUrl", userUrl } });

    // Its own client: no cookie, token or header of the app server goes to the IM host.
    static net::HttpClient* client = new net::HttpClient();
    client->send(std::move(request), [returnData = std::move(returnData)](net::HttpResult result) {
        if (!result.ok()) {
            core::log("IM account import failed: %s", result.errorText.c_str());
            return;
        }
        auto reply = core::parseJson(result.response.body);
        if (!reply || core::integer(*reply, "ErrorCode", -1) != 0) {
            core::logLine("IM account import refused");
            return;
        }
        if (returnData)
            returnData(*reply);
    });
}

std::shared_ptr<objectstore::Client> NetApiManager::objectStoreClient()
{
    auto& provide = NetRequestManager::appHooks().client;
    if (provide) {
        if (auto client = provide())
            return client;
    }
    static std::shared_ptr<objectstore::Client> fromSettings = std::make_shared<objectstore::Client>(
        "https://" + core::Settings::value("FIRNA_OSS_ENDPOINT"),
        std::make_shared<objectstore::CredentialProvider>(core::Settings::value("FIRNA_OSS_KEY_ID"), core::Settings::value("FIRNA_OSS_KEY_SECRET"), ""));
    return fromSettings;
}

namespace {

// The bytes of a picture to store, or the reason there are none to send: no picture or one that
// does not decode (a cut or damaged file) cannot be read; one over the size limit is never
// decoded. Zero bytes are never uploaded.
struct UploadBytes {
    std::string png;
    const char* refusal = nullptr;
};

UploadBytes uploadBytes(const std::shared_ptr<const ui::Image>& image)
{
    if (image && image->exceedsPictureLimit())
        return { {}, NetApiManager::kPictureTooLargeText };
    std::string png = image ? image->pngData() : std::string();
    if (png.empty())
        return { {}, NetApiManager::kPictureUnreadableText };
    return { std::move(png), nullptr };
}

void refuseUpload(const NetApiManager::UploadHandle& handle, const char* refusal)
{
    core::log("a picture that gives nothing to upload was refused: %s", refusal);
    core::RunLoop::main().post([handle, refusal] {
        if (handle)
            handle(false, refusal);
    });
}

}

void NetApiManager::QCloudFileUploadObject(std::shared_ptr<const ui::Image> image, UploadHandle handle)
{
    auto bytes = uploadBytes(image);
    if (bytes.refusal)
        return refuseUpload(handle, bytes.refusal);
    DSBaActivityView::showActiviTy();
    auto client = objectStoreClient();
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = singleImageKey();
    request.body = std::move(bytes.png);
    request.contentType = "image/png";
    request.uploadProgress = logProgress;
    std::string address = client->objectUrl(request.bucket, request.objectKey);
    client->putObject(std::move(request), [handle = std::move(handle), address](const std::optional<std::string>& error) {
        DSBaActivityView::hideActiviTy();
        if (error) {
            core::log("上传失败 = %s", error->c_str());
            if (handle)
                handle(false, kUploadFailedText);
            return;
        }
        if (handle)
            handle(true, address);
    });
}

void NetApiManager::QCloudFileUploadListObject(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle)
{
    // Every picture is checked before any is sent: one that cannot go stops the whole list.
    std::vector<std::string> bytes;
    for (const auto& image : images) {
        auto one = uploadBytes(image);
        if (one.refusal)
            return refuseUpload(handle, one.refusal);
        bytes.push_back(std::move(one.png));
    }
    DSBaActivityView::showActiviTy();
    struct ListUpload {
        std::vector<std::string> addresses;
        size_t arrived = 0;
        bool over = false;
        UploadHandle handle;
    };
    auto state = std::make_shared<ListUpload>();
    state->addresses.resize(images.size());
    state->handle = std::move(handle);
    if (images.empty()) {
        // Nothing to store: the joined list of no addresses.
        core::RunLoop::main().post([state] {
            DSBaActivityView::hideActiviTy();
            if (state->handle)
                state->handle(true, std::string());
        });
        return;
    }
    auto client = objectStoreClient();
    for (size_t i = 0; i < images.size(); ++i) {
        objectstore::PutObjectRequest request;
        request.bucket = bucket();
        request.objectKey = listImageKey(i);
        request.body = std::move(bytes[i]);
        request.contentType = "image/png";
        request.uploadProgress = logProgress;
        std::string address = client->objectUrl(request.bucket, request.objectKey);
        client->putObject(std::move(request), [state, i, address](const std::optional<std::string>& error) {
            if (state->over)
                return; // the list upload has already reported its failure
            if (error) {
                core::log("上传失败 = %s", error->c_str());
                state->over = true;
                DSBaActivityView::hideActiviTy();
                if (state->handle)
                    state->handle(false, kUploadFailedText);
                return;
            }
            state->addresses[i] = address;
            if (++state->arrived < state->addresses.size())
                return;
            state->over = true;
            std::string joined;
            for (size_t k = 0; k < state->addresses.size(); ++k)
                joined += (k ? "," : "") + state->addresses[k];
            DSBaActivityView::hideActiviTy();
            if (state->handle)
                state->handle(true, joined);
        });
    }
}

void NetApiManager::QCloudFileUploadVideoObject(const std::string& fileUrl, UploadHandle handle)
{
    DSBaActivityView::showActiviTy();
    std::string path = fileUrl.rfind("file://", 0) == 0 ? net::percentDecode(fileUrl.substr(7), false) : fileUrl;
    std::string fileName = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    auto client = objectStoreClient();
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = videoKey(fileName);
    request.filePath = path;
    request.contentType = videoContentType(fileName);
    request.uploadProgress = logProgress;
    std::string address = client->objectUrl(request.bucket, request.objectKey);
    client->putObject(std::move(request), [handle = std::move(handle), address](const std::optional<std::string>& error) {
        DSBaActivityView::hideActiviTy();
        if (error) {
            core::log("上传失败 = %s", error->c_str());
            if (handle)
                handle(false, kUploadFailedText);
            return;
        }
        core::log("URL = %s", address.c_str());
        if (handle)
            handle(true, address);
    });
}
