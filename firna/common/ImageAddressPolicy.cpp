/*
 * Decides from the text of an address whether it may be loaded, and puts that decision in front of
 * the image cache, the photo browser and two view helpers. The upload root is cut down to its
 * origin, which addresses must then begin with. The cache and browser hooks read the root anew at
 * each call, while the function from rule() keeps the one it was made with.
 */
#include "firna/common/ImageAddressPolicy.h"

#include "firna/foundation/ServerRoots.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

namespace image_address {

namespace {

    bool startsWith(const std::string& text, const std::string& prefix)
    {
        return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
    }

    // The scheme, host and port of an address, with the "/" that ends them.
    std::string origin(const std::string& address)
    {
        auto scheme = address.find("://");
        if (scheme == std::string::npos)
            return "";
        // The search starts behind "://" so that its slashes are not taken for the path. The
        // closing "/" makes the prefix match exact: an origin ending in ":80/" does not match an
        // address with port 8080.
        auto path = address.find('/', scheme + 3);
        return path == std::string::npos ? address + "/" : address.substr(0, path + 1);
    }

    bool hasControlOrSpace(const std::string& address)
    {
        // Unsigned, because the bytes of non-ASCII characters could be negative as plain char and
        // would then count as control characters.
        for (unsigned char c : address)
            if (c <= 0x20 || c == 0x7F)
                return true;
        return false;
    }

}

namespace {
    bool allowedUnder(const std::string& address, const std::string& own)
    {
        if (address.empty() || hasControlOrSpace(address))
            return false;
        if (startsWith(address, "https://") && address.size() > 8)
            return true;
        // An empty origin is a prefix of every address, so it must be ruled out before the match.
        return !own.empty() && own.size() > 8 && startsWith(address, own);
    }
}

bool allowed(const std::string& address) { return allowedUnder(address, origin(server_roots::upload())); }

std::function<bool(const std::string&)> rule()
{
    return [own = origin(server_roots::upload())](const std::string& address) { return allowedUnder(address, own); };
}

void installInImageCache()
{
    ui::ImageCache::shared().setAddressPolicy([](const std::string& address) { return allowed(address); });
    // The browser's videos come from the same places as pictures.
    browser::PhotoBrowser::setAddressPolicy([](const std::string& address) { return allowed(address); });
}

bool onOwnServer(const std::string& address)
{
    if (address.empty() || hasControlOrSpace(address))
        return false;
    const std::string own = origin(server_roots::upload());
    return !own.empty() && own.size() > 8 && startsWith(address, own);
}

void load(ui::ImageView& view, const std::string& address, ui::ImagePtr placeholder)
{
    if (allowed(address))
        return view.setImageWithURL(address, placeholder);
    view.setImage(std::move(placeholder));
}

void load(ui::Button& button, const std::string& address, unsigned state, ui::ImagePtr placeholder)
{
    if (allowed(address))
        return button.setImageWithURL(address, state, placeholder);
    button.setImageWithURL("", state, placeholder);
}

}
