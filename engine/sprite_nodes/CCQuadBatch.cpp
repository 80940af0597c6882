// The quad batch: one vertex array of placed corners, one index array built
// once, and the runs of waiting quads with the state each shares. A change of
// texture, program, blend or projection starts a new run instead of drawing:
// the GL calls of all runs are made together when the batch is flushed, so a
// visit walks its nodes without the driver's work in between evicting them
// from the caches, and the driver reads one vertex array set up once. The
// runs are taken out before they are drawn, so the state-cache calls the
// drawing makes (which flush whatever waits) find nothing to flush.
#include "CCQuadBatch.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "CCGLProgram.h"
#include "ccGLStateCache.h"
#include "ccMacros.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

namespace cocos2d {

namespace {

// 16-bit indices reach 65536 corners.
constexpr size_t kMaxQuads = 65536 / 4;

// Quads that share texture, program, blend and projection, in drawing order.
struct Run {
    size_t firstQuad;
    size_t quads;
    GLuint texture;
    CCGLProgram* program;  // retained while the run waits
    ccBlendFunc blend;
    kmMat4 projection;
};

struct Batch {
    std::vector<ccV3F_C4B_T2F> corners;  // four per quad: tl, bl, tr, br
    std::vector<GLushort> indices;       // six per quad, two triangles
    size_t quads = 0;
    std::vector<Run> runs;     // the waiting runs, covering corners [0, quads * 4)
    std::vector<Run> drawing;  // the runs being drawn (kept for their capacity)
    int visitDepth = 0;

    Batch() {
        corners.resize(kMaxQuads * 4);
        indices.reserve(kMaxQuads * 6);
        // The triangles a strip over tl, bl, tr, br makes.
        for (size_t q = 0; q < kMaxQuads; ++q) {
            for (GLushort corner : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<GLushort>(q * 4 + corner));
        }
    }
};

Batch& batch() {
    static Batch s;
    return s;
}

bool sameState(const Run& run, GLuint texture, CCGLProgram* program, const ccBlendFunc& blend,
               const kmMat4& projection) {
    return run.texture == texture && run.program == program && run.blend.src == blend.src &&
           run.blend.dst == blend.dst && memcmp(&run.projection, &projection, sizeof(projection)) == 0;
}

void place(const kmMat4& m, const ccV3F_C4B_T2F& from, ccV3F_C4B_T2F* to) {
    const float x = from.vertices.x, y = from.vertices.y, z = from.vertices.z;
    to->vertices.x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
    to->vertices.y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
    to->vertices.z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
    to->colors = from.colors;
    to->texCoords = from.texCoords;
}

float cross(const ccVertex3F& o, const ccVertex3F& a, const ccVertex3F& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void drawRun(const Run& run, const GLushort* indices) {
    kmMat4 identity;
    kmMat4Identity(&identity);
    run.program->use();
    run.program->setUniformsForBuiltins(run.projection, identity);
    ccGLBlendFunc(run.blend.src, run.blend.dst);
    ccGLBindTexture2D(run.texture);
    // The range tells the driver which corners to take from the array.
    glDrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(run.firstQuad * 4),
                        static_cast<GLuint>((run.firstQuad + run.quads) * 4 - 1), static_cast<GLsizei>(run.quads * 6),
                        GL_UNSIGNED_SHORT, indices + run.firstQuad * 6);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace

bool CCQuadBatch::accepts(CCGLProgram* program) { return program != nullptr && program->isBatchable(); }

bool CCQuadBatch::add(const ccV3F_C4B_T2F_Quad& quad, GLuint texture, CCGLProgram* program, const ccBlendFunc& blend) {
    kmMat4 modelView;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    if (modelView.mat[3] != 0 || modelView.mat[7] != 0 || modelView.mat[11] != 0 || modelView.mat[15] != 1) {
        flush();
        return false;
    }
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    Batch& b = batch();
    if (b.quads == kMaxQuads) flush();
    if (b.runs.empty() || !sameState(b.runs.back(), texture, program, blend, projection)) {
        program->retain();
        b.runs.push_back(Run{b.quads, 0, texture, program, blend, projection});
    }
    ccV3F_C4B_T2F* to = &b.corners[b.quads * 4];
    place(modelView, quad.tl, to);
    place(modelView, quad.bl, to + 1);
    place(modelView, quad.tr, to + 2);
    place(modelView, quad.br, to + 3);
    ++b.quads;
    ++b.runs.back().quads;
    return true;
}

void CCQuadBatch::flush() {
    Batch& b = batch();
    if (b.quads == 0) return;
    // A flush reached from inside this one (the state cache below) finds the
    // batch empty; nothing adds quads while the runs are drawn.
    b.quads = 0;
    std::vector<Run>& runs = b.drawing;
    runs.swap(b.runs);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccPointAttribsAtCorners(b.corners.data());
    for (const Run& run : runs) drawRun(run, b.indices.data());
    for (const Run& run : runs) run.program->release();
    runs.clear();
}

bool CCQuadBatch::isEmpty() { return batch().quads == 0; }

CCQuadBatch::VisitScope::VisitScope() { ++batch().visitDepth; }

CCQuadBatch::VisitScope::~VisitScope() {
    if (--batch().visitDepth == 0) flush();
}

bool ccQuadIsEmpty(const ccV3F_C4B_T2F_Quad& quad) {
    const float z = quad.tl.vertices.z;
    if (quad.bl.vertices.z != z || quad.tr.vertices.z != z || quad.br.vertices.z != z) return false;
    return cross(quad.tl.vertices, quad.bl.vertices, quad.tr.vertices) == 0 &&
           cross(quad.tr.vertices, quad.bl.vertices, quad.br.vertices) == 0;
}

void ccPointAttribsAtCorners(const ccV3F_C4B_T2F* corners) {
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(corners);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
}

}  // namespace cocos2d
