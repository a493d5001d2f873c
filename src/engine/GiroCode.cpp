// The payment QR code of an invoice (the EPC069-12 SEPA credit-transfer payload drawn as
// "GiroCode.bmp" beside the host's executable) and the biller fields it reads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Barcode2D.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFunc.h"

namespace {

// The sample value of a biller column in sample mode: the first pattern the column name
// contains decides, so the order matters where patterns overlap ("ab_stempel_titel").
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kBeispielFelder{{
    {"anrede", "Herr"},
    {"titel", "Dr."},
    {"ab_name", "MusterAbrechner"},
    {"vorname", "Otto"},
    {"strasse", "Musterstrasse 34"},
    {"ab_plz", "12345"},
    {"ab_ort", "Musterort"},
    {"tel", "0123/99999"},
    {"fax", "0123/99998"},
    {"kto_nr", "1234567890"},
    {"blz", "12345678"},
    {"bank_name", "Musterbank"},
    {"kzv_nr", "12/3456"},
    {"vertragszahnarzt_nr", "123456"},
    {"stempel_name", "MusterAbrechner"},
    {"plz_ort", "12345 Musterort"},
}};

// EPC069-12 allows at most 331 bytes, which is what version 13 holds at level M.
constexpr std::size_t kMaxNutzlast = 331;
constexpr std::size_t kMaxName = 70;

const char* const kNichtGeloescht =
    "Achtung!\n\nGiroCode für diese Rechnung kann nicht erzeugt werden,\nda das Bild nicht gelöscht werden kann!"_cp;
const char* const kZuLang =
    "Achtung!\n\nGiroCode für diese Rechnung kann nicht erzeugt werden,\nda die Zahlungsdaten zu lang sind!"_cp;

// The payload declares ISO 8859-1: the CP1252 bytes that set lacks become "?", and a
// control character becomes a blank, so that no field can break into the next line.
AnsiString Latin1Feld(AnsiString feld) {
  for (char& c : feld) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
    else if (b >= 0x80 && b <= 0x9F) c = '?';
  }
  return feld;
}

// The amount with a point and no grouping, in the shortest form: 1234.5, 100, -25.5, 0.
AnsiString BetragText(Currency betrag) {
  const std::int64_t count = betrag.Count();
  // The magnitude as unsigned, which also holds the smallest count.
  const std::uint64_t betragAbs =
      count < 0 ? static_cast<std::uint64_t>(-(count + 1)) + 1 : static_cast<std::uint64_t>(count);
  const auto scale = static_cast<std::uint64_t>(Currency::Scale);
  AnsiString text = count < 0 ? "-" : "";
  text += std::to_string(betragAbs / scale);
  AnsiString nachkomma = std::to_string(betragAbs % scale + scale).substr(1);  // four digits
  while (!nachkomma.empty() && nachkomma.back() == '0') nachkomma.pop_back();
  if (!nachkomma.empty()) text += "." + nachkomma;
  return text;
}

// The picture of an earlier request: unless the new one replaced it, it is deleted when
// the request ends.
class AlterGiroCode {
 public:
  explicit AlterGiroCode(AnsiString pfad) : pfad_(std::move(pfad)) {}
  ~AlterGiroCode() {
    if (!erledigt_ && FileExists(pfad_)) DeleteFile(pfad_);
  }
  AlterGiroCode(const AlterGiroCode&) = delete;
  AlterGiroCode& operator=(const AlterGiroCode&) = delete;

  // Deletes it now; false after the message when it cannot be deleted.
  bool Entfernen() {
    if (FileExists(pfad_)) DeleteFile(pfad_);
    if (!FileExists(pfad_)) return true;
    MessageBox(kNichtGeloescht, "Warnung", MB_OK | MB_ICONSTOP);
    erledigt_ = true;  // nothing more to try
    return false;
  }
  void Ersetzt() { erledigt_ = true; }

 private:
  AnsiString pfad_;
  bool erledigt_ = false;
};

}  // namespace

AnsiString Vergleich::MakeGiroCode(int rechnNr) {
  TDatModRText& d = DM();
  const AnsiString pfad = ExeFolder() + "GiroCode.bmp";
  // The old picture stays until the new one takes its name, so that a host reading it
  // meanwhile sees the one or the other, never a missing or half-written file. A request
  // that ends without a new picture, by an exception too, takes the old one away: it
  // belongs to another invoice.
  AlterGiroCode alt(pfad);

  const AnsiString bic = GetAbrechnerFeld(d.AbrAbk, "ab_bic1");
  const AnsiString titel = GetAbrechnerFeld(d.AbrAbk, "ab_titel");
  const AnsiString vorname = GetAbrechnerFeld(d.AbrAbk, "ab_vorname");
  const AnsiString nachname = GetAbrechnerFeld(d.AbrAbk, "ab_name");
  AnsiString name = Trim(titel + " " + vorname) + " " + nachname;
  if (name.size() > kMaxName) name = nachname + " " + vorname;
  if (name.size() > kMaxName) name.resize(kMaxName);
  const AnsiString iban = GetAbrechnerFeld(d.AbrAbk, "ab_iban1") + GetAbrechnerFeld(d.AbrAbk, "ab_bank_blz1") +
                          GetAbrechnerFeld(d.AbrAbk, "ab_bank_kto_nr1");

  // The context's invoice, whatever row TableRechnung held before; without one the
  // fields read 0.
  SucheRechnung(rechnNr);
  const TPSQLQuery& re = d.TableRechnung;
  const Currency betrag = re.FieldByName("re_betrag").AsCurrency() + re.FieldByName("re_rabatt").AsCurrency() -
                          re.FieldByName("re_anzahlung").AsCurrency();
  const AnsiString verwendung = "Re-Nr. " + IntToStr(rechnNr) + ", Pat-Nr. " + IntToStr(d.PatNr);

  const AnsiString zeilen[] = {
      "BCD", "002", "2", "SCT", Latin1Feld(bic), Latin1Feld(name), Latin1Feld(iban),
      "EUR" + BetragText(RundeC(betrag, 2, "")), "", "", verwendung,
  };
  AnsiString nutzlast;
  for (const AnsiString& z : zeilen) nutzlast += z + "\r\n";
  if (nutzlast.size() > kMaxNutzlast) {
    if (alt.Entfernen()) MessageBox(kZuLang, "Warnung", MB_OK | MB_ICONSTOP);
    return "";
  }

  TBarcode2D_QRCode* const qr = GiroCodeKomponente();
  if (qr == nullptr || qr->Image == nullptr)
    throw Exception("The preparation form that draws the payment code has not been created");
  qr->SetBarcode(nutzlast);
  const std::string bild = qr->Image->Picture.Bitmap.FileBytes();
  try {
    // Made anew for every invoice and found by the host only through this request's
    // answer: it need not survive a crash of the machine, so it is not forced to the disk.
    ReplaceFileContent(pfad, bild, Dauer::Fluechtig);
  } catch (const EInOutError&) {
    // Where the old picture can be neither replaced nor deleted, the request is refused as
    // for a picture that cannot be deleted; otherwise the failure itself is reported.
    if (!alt.Entfernen()) return "";
    throw;
  }
  alt.Ersetzt();
  return FileExists(pfad) ? "#GiroCode#" : "";
}

AnsiString Vergleich::GetAbrechnerFeld(const AnsiString& abrAbk, const AnsiString& feld) {
  TDatModRText& d = DM();
  TPSQLQuery& q = d.TableAbrechner;
  q.Close();
  q.ParamByName("ab_abk").SetAsString(abrAbk);
  q.Open();
  if (!q.IsEmpty()) return q.FieldByName(feld).AsString();
  if (d.PatNr != 0) return "";
  for (const auto& [muster, wert] : kBeispielFelder)
    if (feld.find(muster) != AnsiString::npos) return AnsiString(wert);
  return "test";
}
