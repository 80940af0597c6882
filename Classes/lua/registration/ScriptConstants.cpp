// Texts of the script API's shader variables; see ScriptConstants.h.
#include "ScriptConstants.h"

// Holds the single definitions of the shader key texts and the mask shader source that the header
// declares extern.
const char* const scriptShaderKey_PositionTextureColor = "ShaderPositionTextureColor";
const char* const scriptShaderKey_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
const char* const scriptShaderKey_PositionColor = "ShaderPositionColor";
const char* const scriptShaderKey_PositionTexture = "ShaderPositionTexture";
const char* const scriptShaderKey_PositionTexture_uColor = "ShaderPositionTexture_uColor";
const char* const scriptShaderKey_PositionTextureA8Color = "ShaderPositionTextureA8Color";
const char* const scriptShaderKey_Position_uColor = "ShaderPosition_uColor";
// Only the variable's name has "Texure"; the text itself says "Texture".
const char* const scriptShaderKey_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";
const char* const scriptShaderKey_ControlSwitch = "Shader_ControlSwitch";

// Only the mask's alpha counts: texture alpha 0.8 under mask alpha 0.5 gives 0.4, which the vertex
// colour then scales. Both textures are sampled at the same coordinate, so the mask must be laid
// out like the texture.
const char* const scriptShaderSource_ccExSwitchMask_frag = R"glsl(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, texColor.a * maskColor.a);
}
)glsl";
