#pragma once
// The SMS gateway library: the two functions the program calls, loaded at run time from the
// path in the settings, so a shop can put another gateway's library in its place. This one
// sends each message as an HTTP request built from a template in sysset.ini:
//
//     [smsgateway]
//     count=1
//     name1=示例网关
//     url1=https://sms.example/send?user={account}&pwd={password}&to={mobile}&msg={text}
//     post1=          (a body template: POST it; empty: GET the URL)
//     ok1=            (text a successful answer contains; empty: any 2xx answer)
//     timeout=10000   (milliseconds for one request)
//
// The placeholders are replaced percent-encoded (UTF-8). All texts are UTF-8.

#ifdef __cplusplus
extern "C" {
#endif

enum SmsGatewayResult {
    SMSGW_SENT = 0,
    SMSGW_REFUSED = 1,      // the gateway answered with an error, or without the success text
    SMSGW_UNREACHABLE = 2,  // no connection, or no answer in time
    SMSGW_NOT_SET_UP = 3,   // no such gateway in the settings
    SMSGW_BAD_INPUT = 4,    // a missing mobile number or text
};

// Optional: the settings file to read; without it `sysset.ini` in the working folder.
void SetConfigFile(const char* path);
// The gateway names, one a line; the text stays valid until the next call.
const char* GetGatewayList(void);
// Sends `text` to `mobile` through `gateway`; the last two texts are passed on as {extra1}
// and {extra2}. Returns a SmsGatewayResult.
int SendSms(const char* gateway, const char* account, const char* password, const char* mobile, const char* text,
            const char* extra1, const char* extra2);

#ifdef __cplusplus
}
#endif
