# Build-time settings. Defaults are empty or harmless; no secret is ever committed.
# Each one can be overridden at run time by the environment variable of the same name
# (see docs/settings.md and firna/app/PlatformSettings.h).
set(FIRNA_API_HOST "" CACHE STRING "App server host name (API root https://HOST/app/)")
set(FIRNA_UPLOAD_HOST "" CACHE STRING "Upload server host name (root https://HOST/api/)")
set(FIRNA_OSS_ENDPOINT "" CACHE STRING "Object-store endpoint host")
set(FIRNA_OSS_BUCKET "korvindk" CACHE STRING "Object-store bucket")
set(FIRNA_OSS_KEY_ID "" CACHE STRING "Object-store access key id")
set(FIRNA_OSS_KEY_SECRET "" CACHE STRING "Object-store access key secret")
set(FIRNA_IM_APP_ID "0" CACHE STRING "Instant-messaging application id")
set(FIRNA_IM_SECRET_KEY "" CACHE STRING "Instant-messaging secret key")
set(FIRNA_ANALYTICS_KEY "" CACHE STRING "Analytics application key")
set(FIRNA_WECHAT_APP_ID "" CACHE STRING "WeChat application id")
set(FIRNA_WECHAT_LINK "" CACHE STRING "WeChat universal link")
set(FIRNA_CITY_LIST_URL "" CACHE STRING "Web root under which the city list document city.json lies")
set(FIRNA_SERVICE_WEB_HOST "" CACHE STRING "Host of the customer-service web page (https://HOST/chatlink.html)")
set(FIRNA_SERVICE_HOTLINE "" CACHE STRING "The customer-service hotline number")
set(FIRNA_APP_STORE_URL "" CACHE STRING "Address of the app's store page")
set(FIRNA_CARRIER_NAME "" CACHE STRING "Carrier name the one-click sign-in reports (empty: none)")
set(FIRNA_CARRIER_PHONE "" CACHE STRING "Phone number the one-click sign-in page shows (masked)")
set(FIRNA_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "The installed app's short version (the project's version)")
set(FIRNA_SHARE_LINK "https://www.bing.com/" CACHE STRING "The web link a shared trajectory picture carries")
set(FIRNA_MAP_TILES_STANDARD "" CACHE STRING "Tile address pattern of the standard map ({z}, {x}, {y}; empty: a plain ground)")
set(FIRNA_MAP_TILES_SATELLITE "" CACHE STRING "Tile address pattern of the satellite map ({z}, {x}, {y}; empty: a plain ground)")
set(FIRNA_MAP_ATTRIBUTION "" CACHE STRING "The tile source's attribution, shown in a corner of the maps")
set(FIRNA_DATA_DIR "" CACHE STRING "The app's data folder (empty: $XDG_DATA_HOME/firna or ~/.local/share/firna)")

set(FIRNA_SETTING_NAMES
    FIRNA_API_HOST FIRNA_UPLOAD_HOST FIRNA_OSS_ENDPOINT FIRNA_OSS_BUCKET FIRNA_OSS_KEY_ID
    FIRNA_OSS_KEY_SECRET FIRNA_IM_APP_ID FIRNA_IM_SECRET_KEY FIRNA_ANALYTICS_KEY
    FIRNA_WECHAT_APP_ID FIRNA_WECHAT_LINK FIRNA_CITY_LIST_URL FIRNA_APP_STORE_URL FIRNA_CARRIER_NAME FIRNA_CARRIER_PHONE FIRNA_APP_VERSION FIRNA_DATA_DIR
    FIRNA_SERVICE_WEB_HOST FIRNA_SERVICE_HOTLINE FIRNA_SHARE_LINK
    FIRNA_MAP_TILES_STANDARD FIRNA_MAP_TILES_SATELLITE FIRNA_MAP_ATTRIBUTION)
