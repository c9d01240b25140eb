{$mode delphi}
program FlowThroughTry;
// Break, Continue and Exit that leave try parts run the finally parts on their way out; var
// parameters write back into array elements and open arrays.
uses SysUtils;
var i, j, n: Integer; log: String; a: array[1..4] of Integer; d: array of Integer;

function FirstOver(limit: Integer): Integer;
var k: Integer;
begin
  Result := -1;
  for k := 1 to 10 do
    try
      try
        if k * k > limit then begin Result := k; Exit; end;
      finally
        log := log + IntToStr(k);
      end;
    except
      log := log + 'never';
    end;
  log := log + 'unreached';
end;

procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x; x := y; y := t;
end;

procedure Twice(var x: array of Integer);
var k: Integer;
begin
  for k := 0 to High(x) do x[k] := x[k] * 2;
end;

begin
  log := '';
  i := 0;
  while i < 6 do
  begin
    i := i + 1;
    try
      if i mod 2 = 0 then Continue;
      log := log + 'o';
    finally
      log := log + '.';
    end;
  end;
  WriteLn(log);
  log := '';
  n := 0;
  repeat
    n := n + 1;
    for j := 1 to 5 do
      try
        if j = n then raise Exception.Create('at ' + IntToStr(j));
        log := log + IntToStr(j);
      except
        on E: Exception do
        begin
          log := log + '[' + E.Message + ']';
          if n = 2 then Break;
        end;
      end;
    log := log + ';';
  until n = 3;
  WriteLn(log);
  log := '';
  WriteLn(FirstOver(10), ' ', log);
  for i := 1 to 4 do a[i] := i * 10;
  Swap(a[1], a[4]);
  i := 2; j := 3;
  Swap(a[i], a[j]);
  WriteLn(a[1], ' ', a[2], ' ', a[3], ' ', a[4]);
  SetLength(d, 3);
  d[0] := 1; d[1] := 2; d[2] := 3;
  Twice(d);
  Twice(a);
  WriteLn(d[0], ' ', d[1], ' ', d[2], ' ', a[1], ' ', a[4]);
end.
