// The record-card entry (a note in bemerk_liste and a treatment row pointing to it) and
// the patient's name and birth date.
#include <climits>
#include <exception>
#include <memory>
#include <utility>

#include "data/DatModRohT.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

namespace {

// The message of a record-card entry whose COMMIT got no answer, before the database's words.
const AnsiString kSpeichernUnbekannt =
    "Es ist nicht bekannt, ob der Eintrag in die Kartei gespeichert wurde: die Datenbank hat das Speichern "
    "nicht bestätigt. Bitte sehen Sie in der Kartei nach, bevor Sie den Eintrag noch einmal erstellen!\n\n"_cp;

// Rolls the connection's transaction back unless it was committed, on every way out.
class TransactionGuard {
 public:
  explicit TransactionGuard(TPSQLDatabase& db) : db_(db) { db_.StartTransaction(); }
  ~TransactionGuard() {
    if (done_) return;
    try {
      if (db_.InTransaction()) db_.Rollback();
    } catch (...) {
      // A lost connection has dropped the transaction with it.
    }
  }
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

  void Commit() {
    db_.Commit();
    done_ = true;
  }

 private:
  TPSQLDatabase& db_;
  bool done_ = false;
};

}  // namespace

bool TDatModRText::SaveKarteiEintrag(int patNr, const AnsiString& text, TDateTime datum, TDateTime zeit,
                                     const AnsiString& benutzerAbk) {
  if (patNr <= 0) {
    MessageBox("Für den Patienten Nr."_cp + IntToStr(patNr) + " kann kein Eintrag in die Kartei erstellt werden!",
               "TDatModRText::SaveKarteiEintrag", MB_ICONSTOP);
    return false;
  }

  // Both rows go in one transaction, so a failure of the second leaves no note behind.
  // The lock keeps two workstations from reading the same largest id: the second one
  // waits here until the first has committed and then reads the new maximum (in a
  // statement of its own, whose snapshot is taken after the lock). An advisory lock of the
  // transaction needs no right beyond those of the two inserts, and its wait has a limit,
  // so that a workstation that keeps its transaction open cannot freeze this one.
  std::unique_ptr<TransactionGuard> transaction;
  int idBemerk = 0;
  try {
    transaction = std::make_unique<TransactionGuard>(DatabaseRT);
    NewStatement(Query1, {"select set_config('lock_timeout', :ms, true)"});
    Query1.PrepareOnFirstRun();
    Query1.Params(0).SetAsString(IntToStr(LockTimeoutMs));
    Query1.Open();
    Query1.Close();
    NewStatement(Query1, {"select pg_advisory_xact_lock('bemerk_liste'::regclass::oid::integer, 0)"});
    Query1.PrepareOnFirstRun();
    Query1.Open();
    Query1.Close();

    NewStatement(Query1, {"select max(id_bemerk) from bemerk_liste"});
    Query1.PrepareOnFirstRun();
    Query1.Open();
    const long long next = static_cast<long long>(Query1.Fields(0).AsInteger()) + 1;
    Query1.Close();
    // An id past the integer range cannot be stored; it counts as no valid id.
    if (next <= 0 || next > INT_MAX) return false;
    idBemerk = static_cast<int>(next);

    NewStatement(Query1, {"INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung, color_nr) ",
                          "VALUES (:id_bemerk, :bemerk, :rechnung, :color_nr) "});
    Query1.Prepare();
    Query1.Params(0).SetAsInteger(idBemerk);
    Query1.Params(1).SetAsString("[@]" + text);
    Query1.Params(2).SetAsBoolean(false);
    Query1.Params(3).SetAsSmallInt(0);
    Query1.ExecSQL();
  } catch (const std::exception& e) {
    transaction.reset();
    MessageBox(e.what(), "Error: GetIdBemerk", MB_OK);
    return false;
  }

  try {
    NewStatement(Query1,
                 {"INSERT INTO behandlung (be_pat_nr, be_datum, be_uhrzeit,",
                  "be_behandler_abk, be_benutzer_abk, be_zahn, be_leistungsziffer, be_kuerzel, be_flaeche, ",
                  "be_leistungsart, be_abrechnungs_art, be_anzahl, be_einfachsatz_punkte, be_faktor, ",
                  "be_faktorbegr_id, be_id_bemerk, be_bemerk, be_id_leist_beschr, be_sitzungs_nr, be_rechnungs_nr, ",
                  "be_notfall, be_abgerechnet, be_plan_nr, be_material, be_zuschlag, be_fehler_nr, ",
                  "be_kas_gruppe, be_charge, be_abr_abk) ",
                  "VALUES (:be_pat_nr, :be_datum, :be_uhrzeit,",
                  ":be_behandler_abk, :be_benutzer_abk, :be_zahn, :be_leistungsziffer, :be_kuerzel, :be_flaeche, ",
                  ":be_leistungsart, :be_abrechnungs_art, :be_anzahl, :be_einfachsatz_punkte, :be_faktor, ",
                  ":be_faktorbegr_id, :be_id_bemerk, :be_bemerk, :be_id_leist_beschr, :be_sitzungs_nr, :be_rechnungs_nr, ",
                  ":be_notfall, :be_abgerechnet, :be_plan_nr, :be_material, :be_zuschlag, :be_fehler_nr, ",
                  ":be_kas_gruppe, :be_charge, :be_abr_abk)"});
    Query1.Prepare();
    int p = 0;
    Query1.Params(p++).SetAsInteger(patNr);
    Query1.Params(p++).SetAsDate(datum);
    Query1.Params(p++).SetAsDateTime(zeit);
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsString(benutzerAbk);
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsSmallInt(0);
    Query1.Params(p++).SetAsString("1");
    Query1.Params(p++).SetAsSmallInt(0);
    Query1.Params(p++).SetAsFloat(0);
    Query1.Params(p++).SetAsFloat(0);
    Query1.Params(p++).SetAsInteger(0);
    Query1.Params(p++).SetAsInteger(idBemerk);
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsInteger(0);
    Query1.Params(p++).SetAsString("1");
    Query1.Params(p++).SetAsInteger(0);
    Query1.Params(p++).SetAsBoolean(false);
    Query1.Params(p++).SetAsBoolean(true);
    Query1.Params(p++).SetAsInteger(0);
    Query1.Params(p++).SetAsString("0");
    Query1.Params(p++).SetAsFloat(0);
    Query1.Params(p++).SetAsSmallInt(0);
    Query1.Params(p++).SetAsString("");
    Query1.Params(p++).SetAsString("");
    // The biller character; a shorter abbreviation has none.
    Query1.Params(p++).SetAsString(SubString(AbrAbk, 4, 1));
    Query1.ExecSQL();
    transaction->Commit();
  } catch (const ECommitUnknown& e) {
    // The server may have saved the entry: a plain failure would make the user write it
    // a second time.
    transaction.reset();
    MessageBox(kSpeichernUnbekannt + e.Message, "Error: SaveToBehandl", MB_OK);
    return false;
  } catch (const std::exception& e) {
    transaction.reset();
    MessageBox(e.what(), "Error: SaveToBehandl", MB_OK);
    return false;
  }
  return true;
}

bool TDatModRText::GetPatient(int patNr, AnsiString& name, TDateTime& gebDatum, AnsiString& vorname) {
  try {
    NewStatement(Query1, {"select pa_name, pa_vorname, pa_geb_datum from patient where pa_pat_nr=:pa_pat_nr"});
    Query1.PrepareOnFirstRun();
    Query1.Params(0).SetAsInteger(patNr);
    Query1.Open();
    bool found = false;
    if (Query1.RecordCount() >= 1) {
      // Read all three first, so that a value that does not convert leaves the outputs alone.
      AnsiString n = Query1.FieldByName("pa_name").AsString();
      AnsiString v = Query1.FieldByName("pa_vorname").AsString();
      const TDateTime g = Query1.FieldByName("pa_geb_datum").AsDateTime();
      name = std::move(n);
      vorname = std::move(v);
      gebDatum = g;
      found = true;
    }
    Query1.Close();
    return found;
  } catch (const std::exception& e) {
    Query1.Close();
    MessageBox(e.what(), "Error: TDatModRText::GetPatient", MB_OK);
    return false;
  }
}
