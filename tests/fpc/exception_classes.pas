program ExceptionClasses;
// Handlers catch by class and read the exception's message; CreateFmt builds the message.
uses SysUtils;
var
  i, zero: Integer;
  x: Double;
  log: string;

procedure Check(amount: Double);
begin
  if amount < 0 then
    raise Exception.CreateFmt('Сума %d від''ємна: %s', [Round(amount), FormatFloat('0.00', amount)]);
end;

function Parse(const text: string): Integer;
begin
  try
    Result := StrToInt(text);
  except
    on E: EConvertError do
    begin
      WriteLn('not a number: ', text, ' (', E.ClassName, ')');
      Result := -1;
    end;
  end;
end;

begin
  WriteLn(Parse('12'));
  WriteLn(Parse('12a'));
  try
    Check(5);
    Check(-2.5);
    WriteLn('not reached');
  except
    on E: Exception do WriteLn(E.Message);
  end;
  zero := 0;
  try
    i := 10 div zero;
  except
    on EConvertError do WriteLn('conversion');
    on E: EDivByZero do WriteLn('division: ', E.ClassName);
  end;
  try
    x := StrToFloat('abc');
  except
    on E: EMathError do WriteLn('math');
    on E: Exception do WriteLn('general: ', E.ClassName);
  end;
  try
    raise EConvertError.Create('своя');
  except
    on E: EDivByZero do WriteLn('wrong');
  else
    WriteLn('else part');
  end;
  log := '';
  try
    try
      raise Exception.Create('inner');
    except
      on E: Exception do
      begin
        log := log + E.Message;
        raise;
      end;
    end;
  except
    on E: Exception do log := log + '/' + E.Message + '/' + E.ClassName;
  end;
  WriteLn(log);
  try
    try
      i := StrToInt('x');
    except
      on E: EDivByZero do WriteLn('not this one');
    end;
  except
    WriteLn('passed outward');
  end;
end.
