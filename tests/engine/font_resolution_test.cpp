// Font resolution against private fontconfig set-ups whose fonts are copies
// of the installed CJK font renamed at scan time, so each case decides which
// families "exist": the exact-name test, the fallback chain with its size
// offset, the per-name cache, and labels drawn with the fallback.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCFontConfig.h"
#include "CCFontResolution.h"
#include "CCImage.h"
#include "TempResourceRoot.h"

using cocos2d::CCImage;

namespace {

std::string installedFontFile() {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::string file;
    FcChar8* value = nullptr;
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &value) == FcResultMatch) {
        file = reinterpret_cast<const char*>(value);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

// Makes a fontconfig set-up holding one copy of the installed font per
// family name the process's current one, and puts the set-up that was
// current back when it ends.
class PrivateFonts {
public:
    explicit PrivateFonts(const std::vector<std::string>& families) {
        static const std::string source = installedFontFile();
        // The program's aliases belong to the process's own set-up, which
        // comes back when this one ends.
        cocos2d::ccLoadFontAliases();
        previous_ = FcConfigReference(nullptr);
        root_ = makeTemporaryFolder("veldra_fonts");
        std::filesystem::create_directories(root_ + "/fonts");
        std::string rules;
        for (size_t i = 0; i < families.size(); ++i) {
            std::string file = "face" + std::to_string(i) + ".ttc";
            std::filesystem::copy_file(source, root_ + "/fonts/" + file);
            rules += "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>/" + file +
                     "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" + families[i] +
                     "</string></edit></match>";
        }
        std::ofstream(root_ + "/fonts.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << root_
                                             << "/fonts</dir><cachedir>" << root_ << "/cache</cachedir>" << rules
                                             << "</fontconfig>";
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>((root_ + "/fonts.conf").c_str()), FcTrue);
        FcConfigBuildFonts(config);
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);  // the current set-up keeps its own reference
        forgetPangoFonts();
    }
    ~PrivateFonts() {
        FcConfigSetCurrent(previous_);
        FcConfigDestroy(previous_);  // the current set-up holds it again
        forgetPangoFonts();
        std::filesystem::remove_all(root_);
    }
    PrivateFonts(const PrivateFonts&) = delete;
    PrivateFonts& operator=(const PrivateFonts&) = delete;

private:
    // Pango keeps the fonts it opened (by file) per font map; labels drawn
    // after a change of set-up must not reach for files of the old one.
    static void forgetPangoFonts() {
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
    }

    std::string root_;
    FcConfig* previous_ = nullptr;
};

struct Resolution {
    std::string family;
    double offset;
};

Resolution resolve(const char* name, double startOffset = 0.0) {
    Resolution r{"", startOffset};
    r.family = cocos2d::resolveFontName(name, &r.offset);
    return r;
}

}  // namespace

TEST(FontResolution, ExistenceIsAnExactFamilyMatch) {
    ASSERT_FALSE(installedFontFile().empty()) << "the CJK font package is missing";
    PrivateFonts fonts({"SimHei", "Arial"});
    struct Case { const char* name; bool exists; } cases[] = {
        {"SimHei", true}, {"simhei", true}, {"Arial", true}, {"Sim", false}, {"Arial Black", false},
        {"Microsoft YaHei", false}, {"fonts/arial.ttf", false}, {"", false}, {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(cocos2d::fontFamilyExists(c.name), c.exists) << (c.name ? c.name : "null");
}

TEST(FontResolution, FallbackChainChoosesFamilyAndOffset) {
    struct Case {
        std::vector<std::string> installed;
        const char* requested;
        double startOffset;
        const char* family;
        double offset;
    } cases[] = {
        {{"Arial", "Microsoft YaHei", "SimHei"}, "Arial", 0.5, "Arial", 0.0},
        {{"Arial", "Microsoft YaHei", "SimHei"}, "Tahoma", 0.5, "Microsoft YaHei", 0.0},
        {{"Arial", "SimHei"}, "Tahoma", 0.0, "SimHei", 0.06},
        {{"Arial", "SimHei"}, "", 0.0, "SimHei", 0.06},
        {{"Arial", "SimHei"}, nullptr, 0.0, "SimHei", 0.06},
        {{"Arial", "SimHei"}, "fonts/arial.ttf", 0.0, "SimHei", 0.06},
        {{"Arial"}, "Tahoma", 0.25, "Microsoft YaHei", 0.25},  // nothing left: the offset stays the caller's
    };
    for (const Case& c : cases) {
        PrivateFonts fonts(c.installed);
        Resolution r = resolve(c.requested, c.startOffset);
        EXPECT_EQ(r.family, c.family) << (c.requested ? c.requested : "null");
        EXPECT_DOUBLE_EQ(r.offset, c.offset) << (c.requested ? c.requested : "null");
    }
}

TEST(FontResolution, CacheKeepsTheFirstAnswerPerName) {
    PrivateFonts before({"SimHei"});
    double offset = 0.0;
    EXPECT_EQ(cocos2d::getCachedFontName("Installed Later", &offset), "SimHei");
    EXPECT_DOUBLE_EQ(offset, 0.06);

    PrivateFonts after({"Installed Later", "SimHei"});
    EXPECT_EQ(resolve("Installed Later").family, "Installed Later");
    offset = 0.0;
    EXPECT_EQ(cocos2d::getCachedFontName("Installed Later", &offset), "SimHei") << "resolved once per name";
    EXPECT_DOUBLE_EQ(offset, 0.06);
    EXPECT_EQ(cocos2d::getCachedFontName("SimHei", &offset), "SimHei");
    EXPECT_DOUBLE_EQ(offset, 0.0);
}

TEST(FontResolution, MissingFontDrawsAsTheSecondFallbackEnlarged) {
    PrivateFonts fonts({"SimHei"});
    TempResourceRoot root;  // no alias file here: only the private fonts count
    CCImage* missing = new CCImage();
    CCImage* direct = new CCImage();
    ASSERT_TRUE(missing->initWithString("Score 1024", 0, 0, CCImage::kAlignLeft, "No Such Font", 50));
    // trunc(1.06 x 50) = 53
    ASSERT_TRUE(direct->initWithString("Score 1024", 0, 0, CCImage::kAlignLeft, "SimHei", 53));
    EXPECT_EQ(missing->getWidth(), direct->getWidth());
    EXPECT_EQ(missing->getHeight(), direct->getHeight());
    EXPECT_EQ(0, memcmp(missing->getData(), direct->getData(), static_cast<size_t>(missing->getDataLen())));
    missing->release();
    direct->release();
}
