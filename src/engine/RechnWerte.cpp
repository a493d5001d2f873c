// Invoice, dunning and payment values: dates, fields and amounts of the context's invoice,
// the biller's dunning fees and payment target, the card-read date and the invoice-foot blocks.
#include <iterator>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/NumText.h"

namespace {

// Both foot lines put the amount after a label, blanks to column 22, "EUR" and three blanks,
// so that the amounts end in column 38.
constexpr const char* kZeileBetrag = "Rechnungsbetrag       EUR   ";
constexpr const char* kZeileBezahlt = "Bisher bezahlt        EUR   ";
constexpr const char* kKeinDatum = "00.00.0000";
constexpr const char* kNullAufgefuellt = "      0,00";

AnsiString Datum(TDateTime dt) { return FormatDateTime("dd.mm.yyyy", dt); }

AnsiString Heute() { return Datum(Date()); }

// Two decimals from the exact count, decimal comma, no thousands separator.
AnsiString Betrag(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 2); }

// Blanks in front up to 10 characters; a longer text stays whole.
AnsiString Aufgefuellt(const AnsiString& text) {
  return text.size() >= 10 ? text : AnsiString(10 - text.size(), ' ') + text;
}

AnsiString BetragForm(Currency c, bool ohneAuffuellen) {
  return ohneAuffuellen ? Betrag(c) : Aufgefuellt(Betrag(c));
}

// What is still to pay on the invoice row the query holds.
Currency OffenerBetrag(const TPSQLQuery& re) {
  return re.FieldByName("re_betrag").AsCurrency() + re.FieldByName("re_mahngebuer").AsCurrency() +
         re.FieldByName("re_zins").AsCurrency() + re.FieldByName("re_rabatt").AsCurrency() -
         re.FieldByName("re_anzahlung").AsCurrency();
}

// Puts TableAbrechner on the biller abrAbk; true when its row exists.
bool SucheAbrechner(TDatModRText& d, const AnsiString& abrAbk) {
  TPSQLQuery& ab = d.TableAbrechner;
  ab.Close();
  ab.ParamByName("ab_abk").SetAsString(abrAbk);
  ab.Open();
  return !ab.IsEmpty();
}

AnsiString MahnStufe(const char* spalte, int n) {
  if (n < 1 || n > 4) throw ERangeError();
  return AnsiString(spalte) + IntToStr(n);
}

}  // namespace

AnsiString Vergleich::GetMahnDatum(int rechnNr, int n) {
  TDatModRText& d = DM();
  const AnsiString spalte = MahnStufe("re_mahn_dat", n);
  if (d.PatNr == 0) return Heute();
  // A dunning letter is written right after the practice program set its date: the row is
  // read anew every time.
  rechnungGeprueft_ = false;
  if (!SucheRechnung(rechnNr)) return Heute();
  return Datum(d.TableRechnung.FieldByName(spalte).AsDateTime());
}

AnsiString Vergleich::GetMahnGebuehr(const AnsiString& abrAbk, int n) {
  TDatModRText& d = DM();
  const AnsiString spalte = MahnStufe("ab_mahngebuer", n);
  if (d.PatNr == 0) return "0,00";
  if (!SucheAbrechner(d, abrAbk)) return "0,00";
  return CurrToStrF(d.TableAbrechner.FieldByName(spalte).AsCurrency(), TFloatFormat::ffNumber, 2);
}

AnsiString Vergleich::GetZahlungszielTage(const AnsiString& abrAbk, bool ohneWert) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return "14";
  if (!SucheAbrechner(d, abrAbk) || ohneWert) return {};
  return IntToStr(d.TableAbrechner.FieldByName("ab_zahlungsziel").AsInteger());
}

AnsiString Vergleich::GetRechnDatum(int rechnNr, const AnsiString& feld, int tage) {
  TDatModRText& d = DM();
  if (d.PatNr == 0 || !SucheRechnung(rechnNr)) return Heute();
  const TDateTime dt = d.TableRechnung.FieldByName(feld).AsDateTime();
  return Datum(TDateTime(dt.Val + tage));
}

AnsiString Vergleich::GetRechnFeld(int rechnNr, const AnsiString& feld) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return "001";
  if (!SucheRechnung(rechnNr)) return {};
  return d.TableRechnung.FieldByName(feld).AsString();
}

AnsiString Vergleich::GetKvkLeseDatum(int rechnNr) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return Heute();
  if (!SucheRechnung(rechnNr)) return kKeinDatum;
  const TDateTime beginn = d.TableRechnung.FieldByName("Re_behandl_beginn").AsDateTime();

  // The first card read on or after the treatment start (the records are in date order).
  {
    TPSQLQuery& vn = d.TableVersNachw;
    const werte::SchliesseAmEnde zu(vn);
    vn.Open();
    for (vn.First(); !vn.Eof(); vn.Next()) {
      const TDateTime gelesen = vn.FieldByName("Ks_datum").AsDateTime();
      if (gelesen >= beginn && vn.FieldByName("Ks_kvk").AsBoolean()) return Datum(gelesen);
    }
  }

  // Otherwise the earliest treatment of the invoice.
  TPSQLQuery& be = d.TableBehandlung;
  const werte::SchliesseAmEnde zu(be);
  be.Open();
  for (be.First(); !be.Eof(); be.Next()) {
    if (be.FieldByName("be_rechnungs_nr").AsInteger() == rechnNr) return Datum(be.FieldByName("be_datum").AsDateTime());
  }
  return kKeinDatum;
}

AnsiString Vergleich::GetRechnOffenBetrag(int rechnNr, bool ohneAuffuellen) {
  TDatModRText& d = DM();
  if (d.PatNr == 0 || !SucheRechnung(rechnNr)) return kNullAufgefuellt;
  return BetragForm(OffenerBetrag(d.TableRechnung), ohneAuffuellen);
}

void Vergleich::RechnBetragGgfAnzahlung(int rechnNr, TStrings* out) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) {
    out->Add(AnsiString(kZeileBetrag) + kNullAufgefuellt);
    out->Add(AnsiString(kZeileBezahlt) + kNullAufgefuellt);
    return;
  }
  if (!SucheRechnung(rechnNr)) return;
  const TPSQLQuery& re = d.TableRechnung;
  out->Add(kZeileBetrag + Aufgefuellt(Betrag(re.FieldByName("re_betrag").AsCurrency())));
  const Currency anzahlung = re.FieldByName("re_anzahlung").AsCurrency();
  // The amount paid is shown as a deduction; a negative one (a refund) then carries no
  // doubled sign.
  if (anzahlung != Currency()) out->Add(kZeileBezahlt + Aufgefuellt(Betrag(-anzahlung)));
}

void Vergleich::ZahlOderAbbuch(int rechnNr, TStrings* out) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return;
  const TPSQLQuery& pat = d.TablePatient;
  if (!pat.Active() || pat.IsEmpty()) return;
  if (!SucheRechnung(rechnNr)) return;
  const TPSQLQuery& re = d.TableRechnung;
  const bool einzug = pat.FieldByName("Pa_bankeinzug").AsBoolean() && pat.FieldByName("pa_id_bank").AsInteger() > 0;
  if (einzug) {
    out->Add("Der offene Betrag von " + Betrag(OffenerBetrag(re)) +
             " € wird in den nächsten Tagen von dem Konto "_cp + " " + d.PatBankBez + ", IBAN " + d.PatIBAN + " " +
             d.PatBlz + " " + d.PatKtoNr + ", BIC " + d.PatBIC + " abgebucht.");
  } else {
    out->Add("Bitte überweisen Sie den offenen Betrag bis zum "_cp + re.FieldByName("Re_zahlungsziel").AsString() +
             " auf das unten angegebene Konto.");
  }
}

AnsiString Vergleich::GetRechnBetrag(int rechnNr, const AnsiString& feld, bool ohneAuffuellen) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return kNullAufgefuellt;
  if (!SucheRechnung(rechnNr)) return BetragForm(Currency(), ohneAuffuellen);
  return BetragForm(d.TableRechnung.FieldByName(feld).AsCurrency(), ohneAuffuellen);
}

AnsiString Vergleich::GetDiagnoseSpalte(int spalte) {
  static constexpr struct {
    int von, anzahl;
  } kBereiche[] = {{30, 2}, {32, 1}, {33, 10}, {43, 10}, {53, 10}, {63, 10}};
  if (spalte < 0 || spalte >= static_cast<int>(std::size(kBereiche))) throw ERangeError();
  TDatModRText& d = DM();
  AnsiString diagnose, kfoKz;
  if (SucheRechnung(d.RechnNr)) {
    diagnose = d.TableRechnung.FieldByName("re_diagnose").AsString();
    kfoKz = d.TableRechnung.FieldByName("re_kfo_kz").AsString();
  }
  if (diagnose.empty()) return spalte == 1 ? " " : "  ";
  const AnsiString teil = SubString(diagnose, kBereiche[spalte].von, kBereiche[spalte].anzahl);
  switch (spalte) {
    case 0: return teil + kfoKz;
    case 1: return teil == "P" ? AnsiString(" ") : teil;
    default: return teil;
  }
}
