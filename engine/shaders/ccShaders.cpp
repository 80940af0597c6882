// The standard programs. The prelude added by CCGLProgram declares the
// matrices (CC_MVPMatrix, ...) and the sampler CC_Texture0.
#include "ccShaders.h"

namespace cocos2d {

// Textured, tinted by the vertex colour: sprites, labels, layers with pictures.
const char* ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* ccPositionTextureColor_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// As above, dropping fragments whose alpha is not above CC_alpha_value.
const char* ccPositionTextureColorAlphaTest_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main() {
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Flat colour per vertex: colour layers, primitives.
const char* ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* ccPositionColor_frag = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// Textured without tint: CCTexture2D::drawAtPoint / drawInRect.
const char* ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* ccPositionTexture_frag = R"(
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Textured, tinted by one uniform colour u_color.
const char* ccPositionTexture_uColor_vert = ccPositionTexture_vert;

const char* ccPositionTexture_uColor_frag = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Alpha-only textures: the vertex colour with the texture's alpha.
const char* ccPositionTextureA8Color_vert = ccPositionTextureColor_vert;

const char* ccPositionTextureA8Color_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// One uniform colour u_color and a per-program point size u_pointSize.
const char* ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* ccPosition_uColor_frag = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// Anti-aliased thick lines: the texture coordinate holds the distance from the
// line's centre (length 1 at the edge), fading the colour out towards it.
const char* ccPositionColorLengthTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

const char* ccPositionColorLengthTexture_frag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    float edge = 1.0 - length(v_texcoord);
    gl_FragColor = v_color * clamp(edge * 4.0, 0.0, 1.0);
}
)";

}  // namespace cocos2d
