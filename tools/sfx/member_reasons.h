// Why a member failed, in sfx's own words: the program's error question is German, as its
// window is; what sfx says on its channels is English, and only the archive's names are as the
// archive has them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sfx {

// The reason for the member fault the extraction recorded (common/member_fault.h), or for the
// directory entry the question names when it is about one.
std::string MemberFailureReason(int16_t fault, std::string_view question);

}  // namespace sfx
