program NullIntoNumbers;
// Null has no number: storing it in a numeric variable raises instead of giving 0.
uses SysUtils, Variants;
var
  v: Variant;
  i: Integer;
  d: Double;

function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;

begin
  v := Null;
  i := 7;
  try
    i := v;
    WriteLn('integer took Null: ', i);
  except
    WriteLn('integer refused Null, still ', i);
  end;
  d := 1.5;
  try
    d := v;
    WriteLn('double took Null');
  except
    WriteLn('double refused Null, still ', FormatFloat('0.0', d));
  end;
  try
    WriteLn(Twice(v));
  except
    WriteLn('parameter refused Null');
  end;
  v := 21;
  i := v;
  WriteLn(Twice(i));
end.
