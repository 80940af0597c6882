// Texts of the script API's shader-key variables; see ScriptConstants.h.
#include "ScriptConstants.h"

namespace script_constant {

const char* const kCCShader_PositionTextureColor = "ShaderPositionTextureColor";
const char* const kCCShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
const char* const kCCShader_PositionColor = "ShaderPositionColor";
const char* const kCCShader_PositionTexture = "ShaderPositionTexture";
const char* const kCCShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
const char* const kCCShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
const char* const kCCShader_Position_uColor = "ShaderPosition_uColor";
const char* const kCCShader_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";
const char* const kCCShader_ControlSwitch = "Shader_ControlSwitch";

}  // namespace script_constant
