program ArrayStorage;
// Items that SetLength adds start at their type's zero; an open array parameter counts from 0
// and a value one is the routine's own copy.
uses SysUtils;
var
  a: array of Integer;
  r: array of Double;
  t: array of String;
  f: array of Boolean;
  m: array[1..4] of Integer;
  n, i: Integer;

function Sum(v: array of Integer): Integer;
var k: Integer;
begin
  Result := 0;
  for k := 0 to High(v) do Result := Result + v[k];
  v[0] := 100;
end;

procedure DoubleAll(var v: array of Integer);
var k: Integer;
begin
  for k := Low(v) to High(v) do v[k] := v[k] * 2;
end;

begin
  SetLength(a, 3);
  a[0] := 4;
  n := a[0] + a[1] + a[2];
  WriteLn(n);
  SetLength(r, 2); SetLength(t, 2); SetLength(f, 2);
  WriteLn(FormatFloat('0.00', r[1] + 0.5), ' [', t[1] + 'x', '] ', f[1]);
  SetLength(a, 5);
  WriteLn(a[0], ' ', a[4], ' ', Length(a));
  for i := 1 to 4 do m[i] := i;
  WriteLn(Sum(m), ' ', m[1]);
  DoubleAll(m);
  WriteLn(m[1], ' ', m[4], ' ', Low(m));
  DoubleAll(a);
  WriteLn(a[0], ' ', Sum(a), ' ', a[0]);
end.
