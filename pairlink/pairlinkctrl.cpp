/*
 * Holds the nine properties of the control and does the work behind the host's calls. textMember
 * and numberMember map a DISPID to a pointer-to-member, so getProperty and putProperty share one
 * lookup for the six text and three int16 properties. putProperty converts the host's value to the
 * property's type and marks the control modified only when the write succeeds. registerWithBeacon
 * copies the texts into 128-byte buffers and stores Beacon's answer in result_, while save and
 * load handle a four-byte version stamp and clear the modified mark.
 */
#include "pairlinkctrl.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "beacon.h"

namespace {

constexpr uint16_t kVersionMajor = 1;
constexpr uint16_t kVersionMinor = 0;

using TextBuffer = std::array<char, PAIRLINK_MAX_TEXT + 1>;

// Callers must have checked text.size() <= PAIRLINK_MAX_TEXT. The copy includes the terminating
// NUL, so a 127-character text fills all 128 bytes.
TextBuffer bufferOf(const std::string& text) {
    TextBuffer buffer{};
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    return buffer;
}

std::optional<int16_t> toInt16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

// Accepts an optional '-' followed by at least one digit and nothing else: "" and "-" fail, "+5"
// and " 5" fail, and "007" gives 7.
std::optional<int16_t> parseInt16(const char* text) {
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    if (*text == '\0') {
        return std::nullopt;
    }
    int64_t magnitude = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (*text - '0');
        // Stops once the magnitude passes 32768, the largest a negative int16 has, so long digit
        // strings cannot overflow. For example, "-32768" passes, "32768" reaches toInt16 and fails
        // there, and "40000" stops at its fifth digit.
        if (magnitude > -int64_t{std::numeric_limits<int16_t>::min()}) {
            return std::nullopt;
        }
    }
    return toInt16(negative ? -magnitude : magnitude);
}

// An i2 is taken unchanged, while an i4 must fit: 70000 fails and -5 passes.
std::optional<int16_t> convertToInt16(const PairlinkValue& value) {
    switch (value.type) {
        case PAIRLINK_VT_I2:
            return value.u.i2;
        case PAIRLINK_VT_I4:
            return toInt16(value.u.i4);
        case PAIRLINK_VT_TEXT:
            return parseInt16(value.u.text);
        default:
            return std::nullopt;
    }
}

// Numbers become decimal text, so an i2 of -7 gives "-7". A null text never gets here, because
// putProperty rejects it first.
std::optional<std::string> convertToText(const PairlinkValue& value) {
    switch (value.type) {
        case PAIRLINK_VT_I2:
            return std::to_string(value.u.i2);
        case PAIRLINK_VT_I4:
            return std::to_string(value.u.i4);
        case PAIRLINK_VT_TEXT:
            return std::string(value.u.text);
        default:
            return std::nullopt;
    }
}

}  // namespace

// Each control initialises Beacon and shuts it down in its destructor, so the two calls pair up
// per object.
PairlinkCtrl::PairlinkCtrl() { Beacon_Init(); }

PairlinkCtrl::~PairlinkCtrl() { Beacon_Exit(); }

// Null for any DISPID that is not a text property, numbers and methods included; callers use the
// null to try numberMember or to fail.
std::string PairlinkCtrl::*PairlinkCtrl::textMember(PairlinkDispId dispid) {
    switch (dispid) {
        case PAIRLINK_DISPID_REGSVRADDR:
            return &PairlinkCtrl::regSvrAddr_;
        case PAIRLINK_DISPID_IPADDR:
            return &PairlinkCtrl::ipAddr_;
        case PAIRLINK_DISPID_ETHERADDR:
            return &PairlinkCtrl::etherAddr_;
        case PAIRLINK_DISPID_USERNAME:
            return &PairlinkCtrl::userName_;
        case PAIRLINK_DISPID_USERPASS:
            return &PairlinkCtrl::userPass_;
        case PAIRLINK_DISPID_CLIENTNAME:
            return &PairlinkCtrl::clientName_;
        default:
            return nullptr;
    }
}

int16_t PairlinkCtrl::*PairlinkCtrl::numberMember(PairlinkDispId dispid) {
    switch (dispid) {
        case PAIRLINK_DISPID_REGSVRPORT:
            return &PairlinkCtrl::regSvrPort_;
        case PAIRLINK_DISPID_RESULT:
            return &PairlinkCtrl::result_;
        case PAIRLINK_DISPID_MYPORT:
            return &PairlinkCtrl::myPort_;
        default:
            return nullptr;
    }
}

// The pointer comes from the member string itself, so it stays valid only until that property is
// written or the control is destroyed.
PairlinkResult PairlinkCtrl::getProperty(PairlinkDispId dispid, PairlinkValue& value) const {
    if (const auto text = textMember(dispid)) {
        value.type = PAIRLINK_VT_TEXT;
        value.u.text = (this->*text).c_str();
        return PAIRLINK_S_OK;
    }
    if (const auto number = numberMember(dispid)) {
        value.type = PAIRLINK_VT_I2;
        value.u.i2 = this->*number;
        return PAIRLINK_S_OK;
    }
    return PAIRLINK_DISP_E_MEMBERNOTFOUND;
}

PairlinkResult PairlinkCtrl::putProperty(PairlinkDispId dispid, const PairlinkValue& value) {
    const auto text = textMember(dispid);
    const auto number = numberMember(dispid);
    if (!text && !number) {
        return PAIRLINK_DISP_E_MEMBERNOTFOUND;
    }
    // Checked before the conversion, so neither converter dereferences a null text.
    if (value.type == PAIRLINK_VT_TEXT && !value.u.text) {
        return PAIRLINK_E_POINTER;
    }
    if (text) {
        std::optional<std::string> converted = convertToText(value);
        if (!converted) {
            return PAIRLINK_DISP_E_TYPEMISMATCH;
        }
        this->*text = std::move(*converted);
    } else {
        const std::optional<int16_t> converted = convertToInt16(value);
        if (!converted) {
            return PAIRLINK_DISP_E_TYPEMISMATCH;
        }
        this->*number = *converted;
    }
    // Reached only after a successful conversion, so a rejected write leaves both the property and
    // the modified mark as they were.
    modified_ = true;
    return PAIRLINK_S_OK;
}

// All six lengths are checked before any buffer is built, so a text that is too long leaves
// result_ untouched and Beacon uncalled.
PairlinkResult PairlinkCtrl::registerWithBeacon() {
    for (const std::string* property :
         {&regSvrAddr_, &ipAddr_, &etherAddr_, &userName_, &userPass_, &clientName_}) {
        if (property->size() > PAIRLINK_MAX_TEXT) {
            return PAIRLINK_E_TEXTTOOLONG;
        }
    }
    const TextBuffer serverAddress = bufferOf(regSvrAddr_);
    const TextBuffer ipAddress = bufferOf(ipAddr_);
    const TextBuffer macAddress = bufferOf(etherAddr_);
    const TextBuffer userName = bufferOf(userName_);
    const TextBuffer password = bufferOf(userPass_);
    const TextBuffer clientName = bufferOf(clientName_);

    const int32_t outcome =
        Beacon_Register(serverAddress.data(), regSvrPort_, ipAddress.data(), myPort_,
                        macAddress.data(), userName.data(), password.data(), clientName.data());
    // Keeps the low 16 bits and reads them as signed: 65535 gives -1, 65536 gives 0 and 70000
    // gives 4464. modified_ is left alone.
    result_ = static_cast<int16_t>(static_cast<uint16_t>(outcome));
    return PAIRLINK_S_OK;
}

void PairlinkCtrl::save(uint8_t* state) {
    // Version 1.0 packs to 0x00010000 and is written low byte first, as bytes 00 00 01 00.
    const uint32_t version = uint32_t{kVersionMajor} << 16 | kVersionMinor;
    for (int i = 0; i < PAIRLINK_SAVED_STATE_SIZE; ++i) {
        state[i] = static_cast<uint8_t>(version >> (8 * i));
    }
    modified_ = false;
}

PairlinkResult PairlinkCtrl::load(const uint8_t* state, int32_t size) {
    // The size must be exactly four before any byte of state is read.
    if (size != PAIRLINK_SAVED_STATE_SIZE) {
        return PAIRLINK_E_INVALIDARG;
    }
    // Only the major half, bytes 2 and 3, is checked. The minor half is ignored, so a 1.5 state
    // loads, and the properties keep their values.
    const uint16_t major = static_cast<uint16_t>(state[2] | state[3] << 8);
    if (major != kVersionMajor) {
        return PAIRLINK_E_UNKNOWNVERSION;
    }
    modified_ = false;
    return PAIRLINK_S_OK;
}
