#pragma once
// Reading a form's record once more from a data file: the file is opened,
// the form's record found and read into the form again (its data emptied
// first), the form initialised, and the file closed. UI thread.

class QRNFile;
class QRNForm;

// False, with a FORMS or MASTERFILE warning, when the file cannot be opened,
// holds no record of the form or the record cannot be read. clearFileList:
// the form forgets the files it was read from before the record is read
// (a revert to the master's record).
bool ReloadFormRecord(QRNForm* form, QRNFile* file, bool clearFileList);
