// Texts of the script API's shader-key variables; see ScriptConstants.h.
#include "ScriptConstants.h"

// Binds the shader-key variables of the script API to their fixed texts. The pointers are const
// and point at string literals, so a text can be neither swapped at run time nor freed, and stays
// valid for the whole process.
const char* const scriptShaderKey_PositionTextureColor = "ShaderPositionTextureColor";
const char* const scriptShaderKey_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
const char* const scriptShaderKey_PositionColor = "ShaderPositionColor";
const char* const scriptShaderKey_PositionTexture = "ShaderPositionTexture";
const char* const scriptShaderKey_PositionTexture_uColor = "ShaderPositionTexture_uColor";
const char* const scriptShaderKey_PositionTextureA8Color = "ShaderPositionTextureA8Color";
const char* const scriptShaderKey_Position_uColor = "ShaderPosition_uColor";
const char* const scriptShaderKey_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";
const char* const scriptShaderKey_ControlSwitch = "Shader_ControlSwitch";
