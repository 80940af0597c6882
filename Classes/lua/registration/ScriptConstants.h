// The numbers and texts the script API registers as constants and read-only
// variables. Kept in their own namespace: the engine and the network classes
// may define the same names for themselves, and the registration refers to
// these explicitly.
#pragma once

namespace script_constant {

enum : int {
  FIELD_TYPE_STRUCT = 0, FIELD_TYPE_INT8, FIELD_TYPE_UINT8, FIELD_TYPE_INT16, FIELD_TYPE_UINT16,
  FIELD_TYPE_INT32, FIELD_TYPE_UINT32, FIELD_TYPE_INT64, FIELD_TYPE_UINT64, FIELD_TYPE_FLOAT,
  FIELD_TYPE_DOUBLE, FIELD_TYPE_FIXED_STR, FIELD_TYPE_CSTR, FIELD_TYPE_FIXED_USTR, FIELD_TYPE_ARRAY,
  FIELD_TYPE_BOOL,
};

enum : int {
  SHARE_PLATFORM_NONE = 0, SHARE_PLATFORM_WECHAT, SHARE_PLATFORM_WECHAT_MOMENTS, SHARE_PLATFORM_SINAWEIBO,
  SHARE_PLATFORM_QZONE, SHARE_PLATFORM_SHORTMESSAGE,
};

enum : int { ORIENTATION_LANDSCAPE = 0, ORIENTATION_PORTRAIT = 1 };

enum : int { kCCHTTPRequestMethodGET = 0, kCCHTTPRequestMethodPOST = 1 };

enum : int {
  kCCHTTPRequestAcceptEncodingIdentity = 0, kCCHTTPRequestAcceptEncodingGzip, kCCHTTPRequestAcceptEncodingDeflate,
};

enum : int {
  kCCHTTPRequestStateIdle = 0, kCCHTTPRequestStateCleared, kCCHTTPRequestStateInProgress,
  kCCHTTPRequestStateCompleted, kCCHTTPRequestStateCancelled, kCCHTTPRequestStateFailed,
};

enum : int { kCCHTTPRequestCURLStateIdle = 0, kCCHTTPRequestCURLStateBusy, kCCHTTPRequestCURLStateClosed };

// Equal to the engine's design-resolution policy numbers.
enum : int {
  kResolutionExactFit = 0, kResolutionNoBorder, kResolutionShowAll, kResolutionFixedHeight, kResolutionFixedWidth,
  kResolutionUnKnown,
};

}  // namespace script_constant

// Shader-cache keys as the scripts read them, registered under the names
// kCCShader_<key> (the engine's own names are macros, hence these names; the
// key "PositionLengthTexureColor" is spelled so on purpose: scripts use it).
extern const char* const scriptShaderKey_PositionTextureColor;
extern const char* const scriptShaderKey_PositionTextureColorAlphaTest;
extern const char* const scriptShaderKey_PositionColor;
extern const char* const scriptShaderKey_PositionTexture;
extern const char* const scriptShaderKey_PositionTexture_uColor;
extern const char* const scriptShaderKey_PositionTextureA8Color;
extern const char* const scriptShaderKey_Position_uColor;
extern const char* const scriptShaderKey_PositionLengthTexureColor;
extern const char* const scriptShaderKey_ControlSwitch;

// The switch control's mask fragment shader, for scripts that build the
// control's program themselves (the engine has no switch control of its own).
extern const char* const scriptShaderSource_ccExSwitchMask_frag;
