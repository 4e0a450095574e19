/*
 * Tests ModIdi's lookups in TQLang.ini in the program folder. With no file, each text is its
 * default, trimmed and with /CRLF/ made a line break. With a file, values are read whole from
 * UTF-8, cp1252 or UTF-16 of either byte order, and the file is read again at each lookup. Control
 * and Form fake the translatable interfaces with plain fields, so what TraducirForm changed can be
 * read straight back.
 */
#include "monitor/foundation/Texts.h"

#include "monitor/foundation/FormTranslation.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/Utf16File.h"

namespace {

class TextsTest : public FoundationTest {
 protected:
  // Replaces the whole file, so each write fully sets the texts the next lookup sees.
  void writeLanguageFile(const std::string& bytes) { writeFile(folders.programFolder() / "TQLang.ini", bytes); }
};

struct Control : TranslatableControl {
  Control(std::string name, std::optional<int> index, ControlKind kind, std::string caption)
      : name_(std::move(name)), index_(index), kind_(kind), caption_(std::move(caption)) {}
  std::string name() const override { return name_; }
  std::optional<int> arrayIndex() const override { return index_; }
  ControlKind kind() const override { return kind_; }
  std::string caption() const override { return caption_; }
  void setCaption(const std::string& caption) override { caption_ = caption; }

  std::string name_;
  std::optional<int> index_;
  ControlKind kind_;
  std::string caption_;
};

struct Form : TranslatableForm {
  std::string formName() const override { return "frmCfgMonitor"; }
  void setTitle(const std::string& text) override { title = text; }
  // Pointers into parts, valid only while parts is not resized.
  std::vector<TranslatableControl*> controls() override {
    std::vector<TranslatableControl*> all;
    for (Control& control : parts) all.push_back(&control);
    return all;
  }
  std::string title = "design title";
  std::vector<Control> parts;
};

}  // namespace

TEST_F(TextsTest, WithoutALanguageFileEveryTextIsItsDefaultTrimmedWithLineBreaks) {
  EXPECT_EQ(ModIdi::TextoComun("exportar0", "  Exportar datos "), "Exportar datos");
  EXPECT_EQ(ModIdi::TextoComun("x", "Monedas: "), "Monedas:");
  EXPECT_EQ(ModIdi::TextoComun("x", "una/CRLF/dos"), "una\ndos");
  // The marker is matched in upper case only.
  EXPECT_EQ(ModIdi::TextoComun("x", "una/crlf/dos"), "una/crlf/dos");
  // The blanks are trimmed, but the marker's line break is kept.
  EXPECT_EQ(ModIdi::TextoComun("x", " /CRLF/dos"), "\ndos");
  EXPECT_EQ(ModIdi::TituloVentana(), "Morvantile ®");
}

TEST_F(TextsTest, ValuesAreReadWholeFromUtf8Cp1252AndUtf16Files) {
  const std::string longValue(600, 'x');
  writeLanguageFile("[COMMON]\r\nerrorMDB=  Error del fichero/CRLF/en uso  \r\nvacio=\r\nlargo=" + longValue +
                    "\r\n[GEN]\r\nFrmCaption=Tessivane ®\r\n");
  // Keys are found regardless of case, and the blanks around the value are trimmed.
  EXPECT_EQ(ModIdi::TextoComun("errormdb", "default"), "Error del fichero\nen uso");
  // A key present with an empty value gives the empty text, not the default.
  EXPECT_EQ(ModIdi::TextoComun("vacio", "default"), "");
  EXPECT_EQ(ModIdi::TextoComun("largo", ""), longValue);
  EXPECT_EQ(ModIdi::TextoComun("missing", "default"), "default");
  EXPECT_EQ(ModIdi::Texto("nosuchsection", "errorMDB", "default"), "default");
  EXPECT_EQ(ModIdi::TituloVentana(), "Tessivane ®");

  // Single-byte cp1252 text is returned converted to UTF-8.
  writeLanguageFile("[COMMON]\r\nenvio=Env\xEDo de \x80 5\r\n");
  EXPECT_EQ(ModIdi::TextoComun("envio", ""), "Envío de € 5");

  writeLanguageFile(utf16File(u"[COMMON]\r\nenvio=Envío €\r\n"));
  EXPECT_EQ(ModIdi::TextoComun("envio", ""), "Envío €");
}

TEST_F(TextsTest, Utf16OfEitherByteOrderIsReadAndALoneSurrogateDoesNotGarbleItsValue) {
  for (const bool bigEndian : {false, true}) {
    writeLanguageFile(utf16File(u"[COMMON]\r\nenvio=Envío €\r\nroto=Envío \xD800 €/CRLF/fin\r\n", bigEndian));
    EXPECT_EQ(ModIdi::TextoComun("envio", ""), "Envío €") << bigEndian;
    // Only the lone surrogate becomes U+FFFD; the text around it and the later /CRLF/ still
    // convert.
    EXPECT_EQ(ModIdi::TextoComun("roto", ""), "Envío \uFFFD €\nfin") << bigEndian;
  }
}

TEST_F(TextsTest, EveryLineBreakMarkOfALongValueBecomesALineBreak) {
  std::string value;
  std::string expected;
  // 20000 marks in a value of 140000 characters, each one replaced.
  for (int i = 0; i < 20000; ++i) {
    value += "x/CRLF/";
    expected += "x\n";
  }
  writeLanguageFile("[COMMON]\r\nlargo=" + value + "fin\r\n");
  EXPECT_EQ(ModIdi::TextoComun("largo", ""), expected + "fin");
}

TEST_F(TextsTest, AChangedFileTakesEffectAtTheNextLookup) {
  writeLanguageFile("[COMMON]\r\nk=uno\r\n");
  EXPECT_EQ(ModIdi::TextoComun("k", ""), "uno");
  writeLanguageFile("[COMMON]\r\nk=dos\r\n");
  // Nothing is cached between lookups.
  EXPECT_EQ(ModIdi::TextoComun("k", ""), "dos");
}

TEST_F(TextsTest, TranslatingAWindowSetsTitleLabelsAndButtonsOnly) {
  writeLanguageFile(
      "[GEN]\r\nFrmCaption=Monitor QZ\r\n"
      "[frmCfgMonitor]\r\nbtnCfg_3=Probar/CRLF/conexión\r\nLabel5=Puerto\r\nbtnCfg=no index\r\n"
      "lbVacio=\r\nFrame1=Marco\r\ntbCfg_1=caja\r\n");
  Form form;
  form.parts = {
      {"btnCfg", 3, ControlKind::ImageButton, "Test"},   {"btnCfg", 4, ControlKind::ImageButton, " Guardar "},
      {"Label5", std::nullopt, ControlKind::Label, "Port"}, {"lbVacio", std::nullopt, ControlKind::Label, "x"},
      {"btnSalir", std::nullopt, ControlKind::CommandButton, "Salir/CRLF/ya"},
      {"Frame1", std::nullopt, ControlKind::Frame, "Frame"}, {"tbCfg", 1, ControlKind::TextBox, "box"},
  };
  ModIdi::TraducirForm(form);
  EXPECT_EQ(form.title, "Monitor QZ");
  // Indexed controls take the key name_index, so btnCfg_3 fits only index 3 and the bare btnCfg
  // key fits no indexed control.
  EXPECT_EQ(form.parts[0].caption_, "Probar\nconexión");
  // Without a key, the caption keeps its design text, trimmed like a default.
  EXPECT_EQ(form.parts[1].caption_, "Guardar");
  EXPECT_EQ(form.parts[2].caption_, "Puerto");
  // An empty value empties the caption.
  EXPECT_EQ(form.parts[3].caption_, "");
  // A command button with no key still has its /CRLF/ turned into a line break.
  EXPECT_EQ(form.parts[4].caption_, "Salir\nya");
  EXPECT_EQ(form.parts[5].caption_, "Frame");
  // Frame1 and tbCfg_1 have keys, yet the frame and the text box keep their captions.
  EXPECT_EQ(form.parts[6].caption_, "box");
}
