// See ConfigValues.h.
#include "ConfigValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The member's value, or none when it is missing, null or not a scalar.
const rapidjson::Value* scalarMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return nullptr;
    const rapidjson::Value& value = member->value;
    return value.IsString() || value.IsNumber() || value.IsBool() ? &value : nullptr;
}

// The text's leading whole number as atoi reads it where it is defined:
// optional blanks and sign, then digits; a number beyond 32 bits keeps its low
// 32 bits, so a colour written as 0xFF112233 in decimal keeps its channels.
int intOfText(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// A JSON number as a whole number: the fraction cut off first, then the low
// 32 bits kept, as for text. Whole numbers are taken exactly, also beyond the
// 53 bits a double holds.
int intOfNumber(const rapidjson::Value& number) {
    if (number.IsInt64()) return static_cast<int>(static_cast<uint32_t>(number.GetInt64()));
    if (number.IsUint64()) return static_cast<int>(static_cast<uint32_t>(number.GetUint64()));
    const double whole = std::trunc(number.GetDouble());
    if (!std::isfinite(whole)) return 0;
    double low = std::fmod(whole, 4294967296.0);  // exact for every double
    if (low < 0) low += 4294967296.0;
    return static_cast<int>(static_cast<uint32_t>(low));
}

}  // namespace

bool readConfigText(const rapidjson::Value& object, const char* key, std::string& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsString()) {
        field.assign(value->GetString(), value->GetStringLength());
    } else if (value->IsBool()) {
        field = value->GetBool() ? "1" : "0";
    } else {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value->Accept(writer);
        field.assign(buffer.GetString(), buffer.GetSize());
    }
    return true;
}

bool readConfigInt(const rapidjson::Value& object, const char* key, int& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsNumber()) {
        field = intOfNumber(*value);
        return true;
    }
    std::string text;
    readConfigText(object, key, text);
    field = intOfText(text.c_str());
    return true;
}

bool readConfigFloat(const rapidjson::Value& object, const char* key, float& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    double number = 0;
    if (value->IsString()) number = std::strtod(value->GetString(), nullptr);
    else if (value->IsBool()) number = value->GetBool() ? 1 : 0;
    else number = value->GetDouble();
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
    field = static_cast<float>(number);
    return true;
}

bool readConfigBool(const rapidjson::Value& object, const char* key, bool& field) {
    const rapidjson::Value* value = scalarMember(object, key);
    if (value == nullptr) return false;
    if (value->IsBool()) {
        field = value->GetBool();
    } else if (value->IsNumber()) {
        field = value->GetDouble() != 0;
    } else {
        const std::string text(value->GetString(), value->GetStringLength());
        field = !text.empty() && text != "0" && text != "false";
    }
    return true;
}
