-- Schema of the practice database (filled in by the database layer work)
CREATE TABLE qxsyst (section text, key text, value text);
